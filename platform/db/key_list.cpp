#include "platform/db/key_list.h"

#include <algorithm>

#include "platform/db/error.h"

namespace lumenar::db {

std::string keyListParams(std::size_t count) {
  std::string list = "(";
  for (std::size_t i = 0; i < count; ++i) list += (i ? ",:vkey" : ":vkey") + std::to_string(i);
  return list + ")";
}

std::int64_t executeForKeys(Transaction& tr, std::string_view sql, std::span<const std::int64_t> keys,
                            const NamedValues& params) {
  constexpr std::string_view kMarker = "(:keys)";
  const std::size_t at = sql.find(kMarker);
  if (at == std::string_view::npos) throw DbError("executeForKeys: the statement has no (:keys)");
  std::int64_t touched = 0;
  for (std::size_t first = 0; first < keys.size(); first += kKeysPerStatement) {
    const std::size_t count = std::min(kKeysPerStatement, keys.size() - first);
    std::string text(sql.substr(0, at));
    text += keyListParams(count);
    text += sql.substr(at + kMarker.size());
    NamedValues all = params;
    for (std::size_t i = 0; i < count; ++i) all.emplace_back("vkey" + std::to_string(i), keys[first + i]);
    touched += execute(tr, text, all);
  }
  return touched;
}

}  // namespace lumenar::db
