#include "core/data/migrations.h"

#include <string>
#include <utility>
#include <vector>

#include "core/data/schema_indexes.h"
#include "core/schema/schema.h"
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

// Tables later versions added, when the database lacks them: each such
// table has no generator, so its statement is all it needs.
void addMissingTables(db::Transaction& tr) {
  for (const schema::Table& t : schema::tables()) {
    if (!t.generator.empty()) continue;
    const bool present = !db::isNull(db::selectValue(
        tr, "select first 1 1 from rdb$relations where rdb$relation_name=:t", {{"t", std::string(t.name)}}));
    if (present) continue;
    db::execute(tr, schema::createTableStatement(t));
    tr.commit();
  }
}

}  // namespace

void migrateDatabase(db::Database& db, int passwordIterations) {
  db::Transaction tr(db, "migracao");
  for (const WiderColumn& c : kWiderColumns) widenColumn(tr, c);
  hashPlainPasswords(tr, passwordIterations);
  addMissingTables(tr);
  addMissingIndexes(tr);
  reserveStockAdjustmentOrder(tr);
}

}  // namespace lumenar::core
