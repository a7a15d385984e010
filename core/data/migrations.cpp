#include "core/data/migrations.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/data/delivery_marks.h"
#include "core/data/device_order_records.h"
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
    {"ORCAMENTO", "SELECIONA", 52},  // a terminal's mark whatever its name
    {"ITENSORCA", "SELECIONA", 52},
    {"CONTAREC", "SELECIONA", 52},
    {"ITENSPEDIDO", "SELECIONA", 52},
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
  // A column the database lacks yet is added later at its declared width.
  const bool wide = q.isEmpty() || (q.fields()[0]->asInt64() == kVarcharType && q.fields()[1]->asInt64() >= c.length);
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
    {"ITENSPEDIDO", "TPAMBNOTA"},  // the environment of the NF-e a sale line or title is on
    {"CONTAREC", "TPAMBNOTA"},
    {"ITENSPEDIDO", "MOVESTOQUE"},  // a line's kind apart from whether it moves stock
    {"VENDAEXTERNA", "VENDEDOR"},   // a device order known by its seller too
    {"ORCAMENTO", "CHAVENFE"},      // the supplier NF-e an open purchase was read from
};

// False when the column is still missing afterwards.
bool addColumn(db::Transaction& tr, const AddedColumn& c) {
  const auto present = [&] {
    const bool found = !db::isNull(db::selectValue(
        tr, "select first 1 1 from rdb$relation_fields where rdb$relation_name = :t and rdb$field_name = :c",
        {{"t", std::string(c.table)}, {"c", std::string(c.column)}}));
    tr.commit();
    return found;
  };
  const schema::Table* table = schema::findTable(c.table);
  const schema::Column* column = table ? schema::findColumn(*table, c.column) : nullptr;
  if (present() || !column) return true;
  try {
    db::execute(tr, std::string("alter table ") + c.table + " add " + c.column + " " + schema::sqlType(*column));
    tr.commit();
    return true;
  } catch (const db::DbError&) {
    // Another workstation starting at once added it, or the table is held.
    tr.rollback();
    return present();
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
// False when a table is still missing afterwards.
bool addMissingTables(db::Transaction& tr) {
  bool whole = true;
  for (const schema::Table& table : schema::tables()) {
    if (!table.generator.empty()) continue;
    const auto present = [&] {
      const bool found = !db::isNull(db::selectValue(
          tr, "select first 1 1 from rdb$relations where rdb$relation_name = :t", {{"t", std::string(table.name)}}));
      tr.commit();
      return found;
    };
    if (present()) continue;
    try {
      db::execute(tr, schema::createTableStatement(table));
      tr.commit();
    } catch (const db::DbError&) {
      tr.rollback();
      whole = whole && present();
    }
  }
  return whole;
}

// What this version's steps bring a database to: every table, column and
// index the schema declares and every step above. A database stamped with
// it needs none of the schema steps, which read the catalogue a few dozen
// times; a restored older copy, or one an older version stamped, runs them
// again. A new step that changes data without changing the schema raises
// kDataSteps, so databases stamped before it take it once.
constexpr int kDataSteps = 2;
constexpr std::string_view kStampPrefix = "Lumenar schema ";

std::string schemaStamp() {
  std::string all = std::to_string(kDataSteps);
  for (const schema::Table& table : schema::tables()) {
    all += schema::createTableStatement(table);
    for (const schema::Index& index : table.indexes) all += schema::createIndexStatement(table, index);
  }
  for (const WiderColumn& c : kWiderColumns) all += std::string(c.table) + c.column + std::to_string(c.length);
  for (const FinerColumn& c : kFinerColumns)
    all += std::string(c.table) + c.column + std::to_string(c.precision) + std::to_string(c.scale);
  for (const AddedColumn& c : kAddedColumns) all += std::string(c.table) + c.column;
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a: the same on every build
  for (unsigned char ch : all) hash = (hash ^ ch) * 1099511628211ull;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return std::string(kStampPrefix) + hex;
}

// The stamp lives in the database's own comment: no table of the shop's
// carries it, and a restore brings back the stamp of the copy restored.
std::string storedStamp(db::Transaction& tr) {
  const db::Value v = db::selectValue(tr, "select rdb$description from rdb$database");
  tr.commit();
  return db::isNull(v) ? std::string() : db::toText(v);
}

}  // namespace

bool schemaIsCurrent(db::Database& db) {
  db::Transaction tr(db, "versao");
  return storedStamp(tr) == schemaStamp();
}

void migrateDatabase(db::Database& db, int passwordIterations) {
  db::Transaction tr(db, "migracao");
  const std::string stamp = schemaStamp();
  if (storedStamp(tr) != stamp) {
    for (const WiderColumn& c : kWiderColumns) widenColumn(tr, c);
    for (const FinerColumn& c : kFinerColumns) refineColumn(tr, c);
    bool whole = true;
    for (const AddedColumn& c : kAddedColumns) whole = addColumn(tr, c) && whole;
    recordInvoiceEnvironments(tr);
    whole = addMissingTables(tr) && whole;
    recordHeldFates(tr);
    if (whole) moveOldDeliveryMarks(tr);
    if (whole) keepOneRecordPerDeviceOrder(tr);
    addMissingIndexes(tr);
    whole = missingIndexCount(tr) == 0 && whole;
    reserveStockAdjustmentOrder(tr);
    if (whole) recordLinkEnvironments(tr);
    // A step the server refused (a table held by another workstation) is
    // tried again at the next connection: the stamp waits for it.
    if (whole) {
      db::execute(tr, "comment on database is '" + stamp + "'");
      tr.commit();
    }
  }
  // Not a schema step: a password written as typed by any road (a copy of
  // the users from elsewhere) is hashed at the next start whatever the stamp.
  hashPlainPasswords(tr, passwordIterations);
}

}  // namespace lumenar::core
