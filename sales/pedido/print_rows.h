#pragma once
// Rows the prints of the order-print window take from queries: a query's rows
// kept as a table the layouts read (so the caller's datasets stay where it
// left them), and bound reads of our own.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/statement.h"
#include "platform/report/data.h"
#include "sales/confirm/order_print.h"

namespace lumenar::db {
class Query;
class Transaction;
}  // namespace lumenar::db

namespace lumenar::sales::pedido {

// Every row of an open query, with its columns even when it has no row; the
// query is left on its first row. A closed query gives an empty table.
report::MemoryTable tableOfQuery(db::Query& q);
// The rows of a bound statement of our own, as a table.
report::MemoryTable selectTable(db::Transaction& tr, std::string_view sql, const db::NamedValues& params);
// One row of a statement by its key (parameter vcod), every column null when
// there is none, so a layout bound to its columns prints them empty.
PrintRow readRow(db::Transaction& tr, const std::string& sql, std::int64_t key);
// The first row of a table's source, every column null when it has none.
PrintRow firstRow(report::MemoryTable& table);

}  // namespace lumenar::sales::pedido
