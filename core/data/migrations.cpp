#include "core/data/migrations.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/data/delivery_marks.h"
#include "core/data/device_order_records.h"
#include "core/data/held_fates.h"
#include "core/data/invoice_environments.h"
#include "core/data/migration_lock.h"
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
    {"CONTAREC", "ARQMOV"},  // the last instruction a remittance asked of the bank for the title
    {"CONTAREC", "NUMMOV"},
    {"ITENSPEDIDO", "MOVESTOQUE"},  // a line's kind apart from whether it moves stock
    {"VENDAEXTERNA", "VENDEDOR"},   // a device order known by its seller too
    {"ORCAMENTO", "CHAVENFE"},      // the supplier NF-e an open purchase was read from
    {"ORCAMENTO", "DESTNFE"},       // the CNPJ that NF-e is addressed to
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
    // migrated it meanwhile, or be hashing it now, and then it is its own.
    try {
      db::execute(tr,
                  db::isNull(old) ? "update vendedor set senha=:vsenha where cod=:vcod and senha is null"
                                  : "update vendedor set senha=:vsenha where cod=:vcod and senha=:vantiga",
                  {{"vsenha", security::hashPassword(typed, iterations)}, {"vcod", code}, {"vantiga", old}});
    } catch (const db::DbError& e) {
      if (!e.isLockConflict()) throw;
    }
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

// Steps that change rows, not the schema. Each runs once per database and is
// recorded done in the database's comment beside the stamp: a later change
// of the schema (a column, an index) runs the schema steps again, never these,
// and a restored copy carries the record of the steps its own data went
// through. Each reads its rows once and reaches the rows it compares through
// an index, so its time grows with the rows, not with their square.
struct DataStep {
  const char* name;     // as recorded; never renamed
  const char* caption;  // what the start shows while the step runs
  void (*run)(db::Transaction&);
};
// Before the indexes: the unique key of the device orders needs one record each.
constexpr DataStep kBeforeIndexes[] = {
    {"marcas-entrega", "marcas do controle de entregas", moveOldDeliveryMarks},
    {"pedidos-externos", "registro dos pedidos externos", keepOneRecordPerDeviceOrder},
};
// After the indexes: the invoices' environments first, which the links read.
constexpr DataStep kAfterIndexes[] = {
    {"ambiente-notas", "ambiente de cada NF-e", recordInvoiceEnvironments},
    {"destino-numeros", "destino das chaves que a SEFAZ guarda", recordHeldFates},
    {"pedido-ajuste", "numeração dos pedidos", reserveStockAdjustmentOrder},
    {"ambiente-vinculos", "ambiente das notas dos títulos e itens", recordLinkEnvironments},
};

constexpr std::string_view kStampPrefix = "Lumenar schema ";
constexpr std::string_view kStepPrefix = "Lumenar step ";

// What this version's steps bring a database to: every table, column and
// index the schema declares and every data step. A database stamped with it
// needs none of the steps, which read the catalogue a few dozen times; a
// restored older copy, or one an older version stamped, runs the schema
// steps again and the data steps it has no record of.
std::string schemaStamp() {
  std::string all;
  for (const auto& steps : {std::span<const DataStep>(kBeforeIndexes), std::span<const DataStep>(kAfterIndexes)})
    for (const DataStep& step : steps) all += std::string(step.name) + ";";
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

// The database's comment, one line each: the stamp (absent until every step
// succeeded once) and one line per data step done. No table of the shop's
// carries it, and a restore brings back the record of the copy restored.
struct Record {
  std::string stamp;
  std::vector<std::string> stepsDone;

  bool done(std::string_view step) const { return std::find(stepsDone.begin(), stepsDone.end(), step) != stepsDone.end(); }
  std::string text() const {
    std::string out = stamp;
    for (const std::string& step : stepsDone) out += (out.empty() ? "" : "\n") + std::string(kStepPrefix) + step;
    return out;
  }
};

Record storedRecord(db::Transaction& tr) {
  const db::Value v = db::selectValue(tr, "select rdb$description from rdb$database");
  tr.commit();
  Record record;
  if (db::isNull(v)) return record;
  const std::string text = db::toText(v);
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string_view line = std::string_view(text).substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.starts_with(kStampPrefix)) record.stamp = line;
    if (line.starts_with(kStepPrefix)) record.stepsDone.emplace_back(line.substr(kStepPrefix.size()));
    at = end + 1;
  }
  return record;
}

void writeRecord(db::Transaction& tr, const Record& record) {
  // The names and the stamp are the program's own words: no quote in them.
  db::execute(tr, "comment on database is '" + record.text() + "'");
  tr.commit();
}

void runDataSteps(db::Transaction& tr, std::span<const DataStep> steps, Record& record, const MigrationNote& note) {
  for (const DataStep& step : steps) {
    if (record.done(step.name)) continue;
    if (note) note(step.caption);
    step.run(tr);
    record.stepsDone.emplace_back(step.name);
    writeRecord(tr, record);
  }
}

// What the start shows while another workstation runs the data steps.
constexpr const char* kWaitingCaption = "aguardando a outra estação que o está atualizando";

void runSteps(db::Transaction& tr, Record& record, const std::string& stamp, const MigrationNote& note,
              std::optional<MigrationLock>& lock) {
  const auto tell = [&](const char* caption) {
    if (note) note(caption);
  };
  tell("colunas");
  for (const WiderColumn& c : kWiderColumns) widenColumn(tr, c);
  for (const FinerColumn& c : kFinerColumns) refineColumn(tr, c);
  bool whole = true;
  for (const AddedColumn& c : kAddedColumns) whole = addColumn(tr, c) && whole;
  tell("tabelas");
  whole = addMissingTables(tr) && whole;
  // A data step reads the columns and tables above: it waits for them all.
  if (!whole) return;
  // The data steps change rows another start would change too: one
  // workstation runs them, another waits for it and then reads its record.
  lock.emplace(tr.database());
  lock->take([&] { tell(kWaitingCaption); });
  record = storedRecord(tr);
  if (record.stamp == stamp) return;
  record.stamp.clear();
  runDataSteps(tr, kBeforeIndexes, record, note);
  tell("índices");
  addMissingIndexes(tr);
  // A step the server refused (a table held by another workstation) is
  // tried again at the next connection: the stamp waits for it.
  if (missingIndexCount(tr) != 0) return;
  runDataSteps(tr, kAfterIndexes, record, note);
  record.stamp = stamp;
  writeRecord(tr, record);
}

}  // namespace

bool schemaIsCurrent(db::Database& db) {
  db::Transaction tr(db, "versao");
  return storedRecord(tr).stamp == schemaStamp();
}

void migrateDatabase(db::Database& db, int passwordIterations, const MigrationRunner& runner) {
  db::Transaction tr(db, "migracao");
  const std::string stamp = schemaStamp();
  Record record = storedRecord(tr);
  // Held, once the steps are due, until the passwords too are hashed.
  std::optional<MigrationLock> lock;
  if (record.stamp != stamp) {
    record.stamp.clear();  // written again once every step is done
    if (runner)
      runner([&](const MigrationNote& note) { runSteps(tr, record, stamp, note, lock); });
    else
      runSteps(tr, record, stamp, {}, lock);
  }
  // Not a schema step: a password written as typed by any road (a copy of
  // the users from elsewhere) is hashed at the next start whatever the stamp.
  hashPlainPasswords(tr, passwordIterations);
}

}  // namespace lumenar::core
