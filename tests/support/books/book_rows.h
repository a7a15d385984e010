#pragma once
// What the books' checks share to read the tables: the rows of a query one
// by one, and a tax number's digits as SQL sees them however it was stored.
#include <cstdint>
#include <functional>
#include <string>

#include "finance/titles/trimmed.h"
#include "platform/db/query.h"
#include "platform/db/value.h"

namespace lumenar::test::books {

inline void eachRow(db::Transaction& tr, const std::string& sql, const db::NamedValues& params,
                    const std::function<void(db::Query&)>& row) {
  db::Query q(tr, "livro");
  q.setSql(sql);
  for (const auto& [name, value] : params) q.setParam(name, value);
  for (q.open(); !q.eof(); q.next()) row(q);
}

inline std::int64_t codeOf(db::Query& q, const char* column) {
  return q.fieldByName(column).isNull() ? 0 : q.fieldByName(column).asInt64();
}

// The digits of a CNPJ or CPF column, stored masked or bare.
inline std::string digitsSql(const std::string& column) {
  return "replace(replace(replace(replace(coalesce(" + column + ", ''), '.', ''), '/', ''), '-', ''), ' ', '')";
}

}  // namespace lumenar::test::books

namespace lumenar::test {

// The same reads under the names the state's and the device's books use.
inline void eachBookRow(db::Transaction& tr, const std::string& sql, const std::function<void(db::Query&)>& row,
                        const db::NamedValues& params = {}) {
  books::eachRow(tr, sql, params, row);
}
inline std::int64_t bookNumber(db::Query& q, const char* column) { return books::codeOf(q, column); }
inline std::string bookText(db::Query& q, const char* column) { return finance::trimmed(q.fieldByName(column).asString()); }

}  // namespace lumenar::test
