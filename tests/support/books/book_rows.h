#pragma once
// The reads the outside parties' invariants make of the tables: one callback
// per row of a query, and a column as the books compare it.
#include <cstdint>
#include <functional>
#include <string>

#include "finance/titles/trimmed.h"
#include "platform/db/query.h"

namespace lumenar::test {

inline void eachBookRow(db::Transaction& tr, const std::string& sql, const std::function<void(db::Query&)>& row,
                        const db::NamedValues& params = {}) {
  db::Query q(tr, "book");
  q.setSql(sql);
  for (const auto& [name, value] : params) q.setParam(name, value);
  for (q.open(); !q.eof(); q.next()) row(q);
}

inline std::int64_t bookNumber(db::Query& q, const char* column) {
  return q.fieldByName(column).isNull() ? 0 : q.fieldByName(column).asInt64();
}
inline std::string bookText(db::Query& q, const char* column) {
  return finance::trimmed(q.fieldByName(column).asString());
}

}  // namespace lumenar::test
