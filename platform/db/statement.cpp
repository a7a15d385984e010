#include "platform/db/statement.h"

#include <algorithm>
#include <cctype>

#include "platform/base/ascii.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/fb_api.h"
#include "platform/db/statement_log.h"
#include "platform/db/transaction.h"

namespace lumenar::db {
using namespace detail;

namespace {

// Values are mostly given in the order the text names them: the one in the
// same place is tried first. nameOf and valueOf read an element of given.
template <class Given, class NameOf, class ValueOf>
std::vector<Value> valuesFor(const std::vector<std::string>& names, const Given& given, NameOf nameOf,
                             ValueOf valueOf) {
  std::vector<Value> out;
  out.reserve(names.size());
  for (std::size_t k = 0; k < names.size(); ++k) {
    const std::string& n = names[k];
    auto it = k < given.size() && equalsNoCase(nameOf(given[k]), n)
                  ? given.begin() + static_cast<std::ptrdiff_t>(k)
                  : std::find_if(given.begin(), given.end(), [&](const auto& p) { return equalsNoCase(nameOf(p), n); });
    if (it == given.end()) throw DbError("Parameter '" + n + "' has no value");
    out.push_back(valueOf(*it));
  }
  return out;
}

std::vector<Value> valuesFor(const std::vector<std::string>& names, const NamedValues& given) {
  return valuesFor(
      names, given, [](const auto& p) -> const std::string& { return p.first; },
      [](const auto& p) -> const Value& { return p.second; });
}

// The prepared statement for a text, leased from the attachment's cache for
// as long as the caller holds it.
StatementLease leaseFor(Transaction& tr, const std::string& sql) {
  AttachmentHandle& ah = tr.database().handle();
  return StatementLease(ah.statements, ah.att, tr.handle().tra, sql);
}

}  // namespace

Statement::Statement(Transaction& tr, std::string name)
    : name_(std::move(name)), tr_(&tr), sql_([this] { parsed_ = false; }) {}

Statement::~Statement() = default;

Param& Statement::paramByName(std::string_view name) {
  if (!parsed_) {
    std::vector<Param> fresh;
    for (const std::string& n : parseNamedParams(sql_.text()).paramNames)
      if (std::none_of(fresh.begin(), fresh.end(), [&](const Param& p) { return p.name() == n; }))
        fresh.emplace_back(n);
    params_ = std::move(fresh);
    parsed_ = true;
  }
  // The parsed names are in capitals.
  for (Param& p : params_)
    if (equalsNoCase(p.name(), name)) return p;
  throw DbError(name_ + ": Parameter '" + std::string(name) + "' not found");
}

void Statement::close() {}

// The values go straight from the parameters to the statement, without a
// list of names and values copied on the way.
std::int64_t Statement::execQuery() {
  static const std::vector<Param> none;
  const std::vector<Param>& given = parsed_ ? params_ : none;
  StatementLease stmt = leaseFor(*tr_, sql_.text());
  return stmt->execute(tr_->handle().tra, valuesFor(
                                              stmt->parsed().paramNames, given,
                                              [](const Param& p) -> const std::string& { return p.name(); },
                                              [](const Param& p) -> const Value& { return p.value(); }));
}

std::int64_t Statement::run(std::string_view sql, const NamedValues& params) {
  close();
  // The same text run again keeps its parameters as parsed, without values:
  // one not given goes as null, as with a text set anew.
  if (sql_.holds(sql))
    for (Param& p : params_) p.clear();
  else
    sql_.setText(sql);
  for (const auto& [n, v] : params) paramByName(n).setValue(v);
  std::int64_t n = execQuery();
  tr_->commitRetaining();
  return n;
}

std::int64_t execute(Transaction& tr, std::string_view sql, const NamedValues& params) {
  TransactionHandle& th = tr.handle();
  StatementLease stmt = leaseFor(tr, std::string(sql));
  return stmt->execute(th.tra, valuesFor(stmt->parsed().paramNames, params));
}

Value executeReturning(Transaction& tr, std::string_view sql, const NamedValues& params) {
  TransactionHandle& th = tr.handle();
  StatementLease stmt = leaseFor(tr, std::string(sql));
  stmt->execute(th.tra, valuesFor(stmt->parsed().paramNames, params));
  return stmt->lastOutput().empty() ? Value{} : stmt->lastOutput().front();
}

Value selectValue(Transaction& tr, std::string_view sql, const NamedValues& params) {
  TransactionHandle& th = tr.handle();
  StatementLease stmt = leaseFor(tr, std::string(sql));
  IResultSet* rs = stmt->openCursor(th.tra, valuesFor(stmt->parsed().paramNames, params));
  FetchCounter fetches;
  fetches.opened();
  fetches.fetched();
  return guarded(std::string(sql), [&] {
    Status st;
    const RowLayout& layout = *stmt->layout();
    std::vector<unsigned char> buf(layout.messageLength());
    Value out;
    try {
      if (rs->fetchNext(&st, buf.data()) == Firebird::IStatus::RESULT_OK)
        out = layout.messageValue(buf.data(), 0, tr.database().handle().att, th.tra);
    } catch (...) {
      rs->release();
      throw;
    }
    rs->close(&st);
    return out;
  });
}

}  // namespace lumenar::db
