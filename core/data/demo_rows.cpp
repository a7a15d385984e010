#include "core/data/demo_rows.h"

#include <stdexcept>

#include "core/schema/schema.h"

namespace lumenar::core::demo {

std::int64_t nextKey(db::Transaction& tr, std::string_view table) {
  const schema::Table* t = schema::findTable(table);
  if (t == nullptr || t->generator.empty()) throw std::logic_error("no generator for table " + std::string(table));
  return db::toInt64(db::selectValue(tr, "select gen_id(" + std::string(t->generator) + ", 1) from rdb$database"));
}

void insertRow(db::Transaction& tr, std::string_view table, const Row& row) {
  std::string columns, params;
  for (const auto& [name, value] : row) {
    if (!columns.empty()) {
      columns += ", ";
      params += ", ";
    }
    columns += name;
    params += ":" + name;
  }
  db::execute(tr, "insert into " + std::string(table) + " (" + columns + ") values (" + params + ")", row);
}

std::int64_t insertNew(db::Transaction& tr, std::string_view table, Row row) {
  const std::int64_t key = nextKey(tr, table);
  row.emplace_back(std::string(schema::findTable(table)->key), key);
  insertRow(tr, table, row);
  return key;
}

void set(Row& row, std::string_view column, db::Value value) {
  for (auto& [name, v] : row)
    if (name == column) {
      v = std::move(value);
      return;
    }
  row.emplace_back(std::string(column), std::move(value));
}

Row itemLine(std::int64_t product, const Decimal& quantity, const Decimal& price, const Decimal& cost) {
  return {{"PRODUTO", product},
          {"QTDE", quantity},
          {"UNITARIO", price},
          {"DESCONTO", Decimal::fromInt(0)},
          {"TOTAL", (price * quantity).rescaled(2)},
          {"CUSTO", cost},
          {"CUSTOTOTAL", (cost * quantity).rescaled(2)},
          {"ICMS", Decimal::fromInt(18)},
          {"IPI", Decimal::fromInt(0)},
          {"STATUSSTR", std::string("OK-Entregue")},
          {"Q1", Decimal::fromInt(1)},
          {"Q2", Decimal::fromInt(1)},
          {"QS", Decimal::fromInt(1)},
          {"DEVOLUCAO", Decimal::fromInt(0)}};
}

Decimal dec(std::string_view literal) {
  std::optional<Decimal> d = Decimal::parse(literal);
  if (!d) throw std::logic_error("bad decimal literal " + std::string(literal));
  return *d;
}

}  // namespace lumenar::core::demo
