/*
 * Reads query results into tables and single rows that no longer need the query, so a layout can
 * move through them without moving the caller's cursor.
 */
#include "sales/pedido/print_rows.h"

#include "platform/db/query.h"

namespace lumenar::sales::pedido {

report::MemoryTable tableOfQuery(db::Query& q) {
  std::vector<std::string> names;
  if (!q.active()) return report::MemoryTable(names);
  for (const auto& f : q.fields()) names.push_back(f->fieldName());
  report::MemoryTable table(names);
  // The values are read field by field in the same order as the names gathered above, which keeps
  // each value under its column.
  for (q.first(); !q.eof(); q.next()) {
    std::vector<db::Value> row;
    row.reserve(names.size());
    for (const auto& f : q.fields()) row.push_back(f->value());
    table.append(std::move(row));
  }
  q.first();
  table.first();
  return table;
}

report::MemoryTable selectTable(db::Transaction& tr, std::string_view sql, const db::NamedValues& params) {
  db::Query q(tr, "impressaopedido");
  q.setSql(sql);
  for (const auto& [name, value] : params) q.setParam(name, value);
  q.open();
  return tableOfQuery(q);
}

PrintRow readRow(db::Transaction& tr, const std::string& sql, std::int64_t key) {
  db::Query q(tr, "impressaopedido");
  q.setSql(sql);
  q.paramByName("vcod").setAsInteger(key);
  q.open();
  PrintRow row;
  // The columns are known even when the statement finds nothing, so the row still gets every name,
  // with nulls.
  for (const auto& f : q.fields()) row.emplace(f->fieldName(), q.isEmpty() ? db::Value{} : f->value());
  return row;
}

PrintRow firstRow(report::MemoryTable& table) {
  table.first();
  PrintRow row;
  for (const std::string& f : table.fields()) {
    // A missing value gives a null pointer and is stored as a null value instead of being read.
    const db::Value* v = table.find(f);
    row.emplace(f, v ? *v : db::Value{});
  }
  return row;
}

}  // namespace lumenar::sales::pedido
