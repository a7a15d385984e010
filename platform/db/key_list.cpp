#include "platform/db/key_list.h"

#include <algorithm>

#include "platform/db/error.h"
#include "platform/db/query.h"

namespace lumenar::db {

std::string keyListParams(std::size_t count) {
  std::string list = "(";
  for (std::size_t i = 0; i < count; ++i) list += (i ? ",:vkey" : ":vkey") + std::to_string(i);
  return list + ")";
}

namespace {

// Runs one statement per batch of keys, its "(:keys)" replaced by the batch's
// parameter list; gives the sum of what each run gives.
template <class Run>
std::int64_t forKeyBatches(std::string_view sql, std::span<const std::int64_t> keys, const NamedValues& params,
                           Run run) {
  constexpr std::string_view kMarker = "(:keys)";
  const std::size_t at = sql.find(kMarker);
  if (at == std::string_view::npos) throw DbError("the statement over a key list has no (:keys)");
  std::int64_t total = 0;
  for (std::size_t first = 0; first < keys.size(); first += kKeysPerStatement) {
    const std::size_t count = std::min(kKeysPerStatement, keys.size() - first);
    std::string text(sql.substr(0, at));
    text += keyListParams(count);
    text += sql.substr(at + kMarker.size());
    NamedValues all = params;
    for (std::size_t i = 0; i < count; ++i) all.emplace_back("vkey" + std::to_string(i), keys[first + i]);
    total += run(text, all);
  }
  return total;
}

}  // namespace

std::int64_t executeForKeys(Transaction& tr, std::string_view sql, std::span<const std::int64_t> keys,
                            const NamedValues& params) {
  return forKeyBatches(sql, keys, params,
                       [&tr](const std::string& text, const NamedValues& all) { return execute(tr, text, all); });
}

std::int64_t countForKeys(Transaction& tr, std::string_view sql, std::span<const std::int64_t> keys,
                          const NamedValues& params) {
  return forKeyBatches(sql, keys, params, [&tr](const std::string& text, const NamedValues& all) {
    const Value v = selectValue(tr, text, all);
    return isNull(v) ? std::int64_t{0} : toInt64(v);
  });
}

void selectForKeys(Transaction& tr, std::string_view sql, std::span<const std::int64_t> keys,
                   const std::function<void(Query&)>& onRow, const NamedValues& params) {
  forKeyBatches(sql, keys, params, [&](const std::string& text, const NamedValues& all) {
    Query q(tr, "chaves");
    q.setSql(text);
    for (const auto& [name, value] : all) q.setParam(name, value);
    for (q.open(); !q.eof(); q.next()) onRow(q);
    return std::int64_t{0};
  });
}

}  // namespace lumenar::db
