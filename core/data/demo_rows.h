#pragma once
// Row insertion for the demo data. Column names come from the demo tables in code;
// every value is bound as a parameter.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/decimal.h"
#include "platform/db/statement.h"

namespace lumenar::core::demo {

using Row = db::NamedValues;

// The next value of the table's generator, to be given as the key of a new row.
std::int64_t nextKey(db::Transaction& tr, std::string_view table);
// "insert into TABLE (columns of row) values (their parameters)".
void insertRow(db::Transaction& tr, std::string_view table, const Row& row);
// Takes the key from the table's generator, inserts the row with it and returns it.
std::int64_t insertNew(db::Transaction& tr, std::string_view table, Row row);
// Gives the column a value, replacing the one the row had.
void set(Row& row, std::string_view column, db::Value value);

// The columns every sale or stock line (ITENSPEDIDO) of the demo shares: the
// product, quantity, price and cost with their totals, no discount, the usual
// taxes and the line delivered. The caller adds whose line it is.
Row itemLine(std::int64_t product, const Decimal& quantity, const Decimal& price, const Decimal& cost);

inline db::Value text(std::string_view s) { return std::string(s); }
// An exact decimal from a literal of the demo tables, such as "29.90".
Decimal dec(std::string_view literal);

}  // namespace lumenar::core::demo
