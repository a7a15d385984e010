#include "core/data/migrations.h"

#include <string>
#include <utility>
#include <vector>

#include "core/data/held_fates.h"
#include "core/data/invoice_environments.h"
#include "core/data/schema_indexes.h"
#include "core/schema/schema.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::core {
namespace {

constexpr std::int64_t kVarcharType = 37;  // RDB$FIELDS.RDB$FIELD_TYPE

// Text columns older databases made narrower than the schema declares them.
struct WiderColumn {
  const char* table;
  const char* column;
  std::int64_t length;
};
constexpr WiderColumn kWiderColumns[] = {
    {"VENDEDOR", "SENHA", 100},  // room for a password hash
    {"CARTEIRA", "CVT", 20},     // the company's whole code at the bank
};

void widenColumn(db::Transaction& tr, const WiderColumn& c) {
  db::Query q(tr, "largura");
  q.setSql(
      "select f.rdb$field_type, f.rdb$character_length from rdb$relation_fields r "
      "join rdb$fields f on f.rdb$field_name = r.rdb$field_source "
      "where r.rdb$relation_name = :t and r.rdb$field_name = :c");
  q.paramByName("t").setAsString(c.table);
  q.paramByName("c").setAsString(c.column);
  q.open();
  const bool wide = !q.isEmpty() && q.fields()[0]->asInt64() == kVarcharType && q.fields()[1]->asInt64() >= c.length;
  q.close();
  if (wide) return;
  db::execute(tr, std::string("alter table ") + c.table + " alter column " + c.column + " type varchar(" +
                      std::to_string(c.length) + ")");
  tr.commit();
}

// Decimal columns older databases made with fewer places than the schema
// declares them (the precision grows with the scale, so no value is lost).
struct FinerColumn {
  const char* table;
  const char* column;
  int precision, scale;
};
constexpr FinerColumn kFinerColumns[] = {
    // PIS and COFINS by quantity (situation 03) carry reais per unit to four places.
    {"ITENSPEDIDO", "PISP", 18, 4},
    {"ITENSPEDIDO", "COFINSP", 18, 4},
};

void refineColumn(db::Transaction& tr, const FinerColumn& c) {
  const db::Value scale = db::selectValue(
      tr,
      "select -f.rdb$field_scale from rdb$relation_fields r join rdb$fields f on f.rdb$field_name = r.rdb$field_source "
      "where r.rdb$relation_name = :t and r.rdb$field_name = :c",
      {{"t", std::string(c.table)}, {"c", std::string(c.column)}});
  if (db::isNull(scale) || db::toInt64(scale) >= c.scale) {
    tr.commit();
    return;
  }
  db::execute(tr, std::string("alter table ") + c.table + " alter column " + c.column + " type numeric(" +
                      std::to_string(c.precision) + "," + std::to_string(c.scale) + ")");
  tr.commit();
}

// Columns the schema declares that older databases lack, added as declared.
struct AddedColumn {
  const char* table;
  const char* column;
};
constexpr AddedColumn kAddedColumns[] = {
    {"NOTAS", "UFSAIDAPAIS"},  // an export's place of leaving the country
    {"NOTAS", "LOCEXPORTA"},
    {"CONTAREC", "NUMREM"},  // the remittance number beside the file's name
    {"CONTAREC", "NOSSONUMBANCO"},  // the number a bank that numbers the slips gave back
    {"NFENUMEROS", "TPAMB"},  // the environment and fate of a number the state holds
    {"NFENUMEROS", "CSTAT"},
    {"NOTAS", "TPAMB"},  // the environment an NF-e went to the state in
    {"ORCAMENTO", "SELECIONA"},  // the deliveries control's marks beside the clerk's release and notes
    {"ITENSORCA", "SELECIONA"},
};

void addColumn(db::Transaction& tr, const AddedColumn& c) {
  const bool present = !db::isNull(db::selectValue(
      tr, "select first 1 1 from rdb$relation_fields where rdb$relation_name = :t and rdb$field_name = :c",
      {{"t", std::string(c.table)}, {"c", std::string(c.column)}}));
  tr.commit();
  const schema::Table* table = schema::findTable(c.table);
  const schema::Column* column = table ? schema::findColumn(*table, c.column) : nullptr;
  if (present || !column) return;
  try {
    db::execute(tr, std::string("alter table ") + c.table + " add " + c.column + " " + schema::sqlType(*column));
    tr.commit();
  } catch (const db::DbError&) {
    // Another workstation starting at once added it.
    tr.rollback();
  }
}

void hashPlainPasswords(db::Transaction& tr, int iterations) {
  std::vector<std::pair<std::int64_t, db::Value>> plain;
  db::Query q(tr, "senhas");
  q.setSql("select cod, senha from vendedor");
  for (q.open(); !q.eof(); q.next())
    if (!security::isPasswordHash(q.fieldByName("SENHA").asString()))
      plain.emplace_back(q.fieldByName("COD").asInt64(), q.fieldByName("SENHA").value());
  q.close();
  for (const auto& [code, old] : plain) {
    std::string typed = db::toText(old);
    typed.erase(typed.find_last_not_of(' ') + 1);  // the blanks CHAR(6) padded it with
    // Only a row still holding what was read: another workstation may have
    // migrated it meanwhile.
    db::execute(tr,
                db::isNull(old) ? "update vendedor set senha=:vsenha where cod=:vcod and senha is null"
                                : "update vendedor set senha=:vsenha where cod=:vcod and senha=:vantiga",
                {{"vsenha", security::hashPassword(typed, iterations)}, {"vcod", code}, {"vantiga", old}});
  }
  tr.commit();
}

// Order number 1 belongs to the stock adjustments: a database whose sales
// never drew a number yet (made before new databases started the generator
// at 1) gives its first sale number 2 as well.
void reserveStockAdjustmentOrder(db::Transaction& tr) {
  const std::string generator(schema::kSaleNumbers);
  const std::int64_t current =
      db::toInt64(db::selectValue(tr, "select gen_id(" + generator + ", 0) from rdb$database"));
  if (current >= 1) return;
  db::selectValue(tr, "select gen_id(" + generator + ", " + std::to_string(1 - current) + ") from rdb$database");
  tr.commit();
}

// Tables declared after the database was made, those without a generator of
// their own (a record the program writes by plain SQL). Two workstations
// starting at once: the second one's create fails and finds the table made.
void addMissingTables(db::Transaction& tr) {
  for (const schema::Table& table : schema::tables()) {
    if (!table.generator.empty()) continue;
    const bool present = !db::isNull(db::selectValue(
        tr, "select first 1 1 from rdb$relations where rdb$relation_name = :t", {{"t", std::string(table.name)}}));
    tr.commit();
    if (present) continue;
    try {
      db::execute(tr, schema::createTableStatement(table));
      tr.commit();
    } catch (const db::DbError&) {
      tr.rollback();
    }
  }
}

}  // namespace

void migrateDatabase(db::Database& db, int passwordIterations) {
  db::Transaction tr(db, "migracao");
  for (const WiderColumn& c : kWiderColumns) widenColumn(tr, c);
  for (const FinerColumn& c : kFinerColumns) refineColumn(tr, c);
  for (const AddedColumn& c : kAddedColumns) addColumn(tr, c);
  recordInvoiceEnvironments(tr);
  hashPlainPasswords(tr, passwordIterations);
  addMissingTables(tr);
  recordHeldFates(tr);
  addMissingIndexes(tr);
  reserveStockAdjustmentOrder(tr);
}

}  // namespace lumenar::core
