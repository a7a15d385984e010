// Every secondary index the schema declares is in a new database, and an
// older database without them gets them when the program connects.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/data/migrations.h"
#include "core/data/schema_indexes.h"
#include "core/schema/schema.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "tests/support/test_db.h"

namespace lumenar::core {
namespace {

// Reads the user indexes out of Firebird's system tables into a map by name and compares them with
// what schema::tables() declares. One test checks a freshly made database; the other drops the
// declared indexes, stores a row and lets migrateDatabase build them again. Both then call
// addMissingIndexes and expect an empty answer. The comparison runs from the declaration to the
// database, so an index found there but not declared goes unnoticed.
struct LiveIndex {
  std::string table, definition;  // "PRODUTO, DATAVENDA" or the expression
  bool computed = false;
  bool unique = false;
};

std::map<std::string, LiveIndex> liveIndexes(db::Database& database) {
  db::Transaction tr(database);
  db::Query q(tr, "indices");
  q.setSql(
      "select trim(i.rdb$index_name) nome, trim(i.rdb$relation_name) tabela, "
      "coalesce(cast(i.rdb$expression_source as varchar(200)), '') expr, trim(s.rdb$field_name) coluna, "
      "coalesce(i.rdb$unique_flag, 0) unico "
      "from rdb$indices i left join rdb$index_segments s on s.rdb$index_name = i.rdb$index_name "
      "where coalesce(i.rdb$system_flag, 0) = 0 order by i.rdb$index_name, s.rdb$field_position");
  std::map<std::string, LiveIndex> live;
  for (q.open(); !q.eof(); q.next()) {
    // An index over two columns comes as two rows in position order, and operator[] finds the same
    // entry again: PRODUTO is stored first, then ", DATAVENDA" is appended. A computed index has
    // no segment rows, so the left join keeps it as one row with a null column.
    LiveIndex& index = live[q["NOME"].asString()];
    index.table = q["TABELA"].asString();
    index.unique = q["UNICO"].asInt64() == 1;
    if (!q["EXPR"].asString().empty()) {
      index.computed = true;
      index.definition = q["EXPR"].asString();
    } else {
      index.definition += (index.definition.empty() ? "" : ", ") + q["COLUNA"].asString();
    }
  }
  return live;
}

void expectEveryDeclaredIndex(db::Database& database) {
  const auto live = liveIndexes(database);
  for (const schema::Table& table : schema::tables()) {
    for (const schema::Index& index : table.indexes) {
      SCOPED_TRACE(index.name);
      const auto found = live.find(std::string(index.name));
      // Leaves this helper before found is dereferenced; the calling test still goes on.
      ASSERT_NE(found, live.end());
      EXPECT_EQ(found->second.table, table.name);
      EXPECT_EQ(found->second.computed, index.computed);
      EXPECT_EQ(found->second.unique, index.unique);
      // The server keeps an expression as written, in the parentheses of COMPUTED BY.
      EXPECT_EQ(found->second.definition,
                index.computed ? "(" + std::string(index.columns) + ")" : std::string(index.columns));
    }
  }
}

class SchemaIndexesTest : public ::testing::Test {
 protected:
  // Declared before db so that it outlives it: members are destroyed in reverse order.
  test::TestDatabase file;
  db::Database db{"TVKTAB"};
  void SetUp() override {
    db.setDatabaseName(file.path());
    db.open();
  }
};

TEST_F(SchemaIndexesTest, NewDatabaseHasEveryDeclaredIndex) {
  expectEveryDeclaredIndex(db);
  db::Transaction tr(db);
  EXPECT_TRUE(addMissingIndexes(tr).empty()) << "nothing to add to a new database";
}

TEST_F(SchemaIndexesTest, OlderDatabaseGetsThemOnceWhenMigrated) {
  std::size_t declared = 0;
  {
    db::Transaction ddl(db);
    for (const schema::Table& table : schema::tables())
      for (const schema::Index& index : table.indexes) {
        db::execute(ddl, "drop index " + std::string(index.name));
        ++declared;
      }
    ddl.commit();
  }
  // With an empty schema the comparison below would pass without checking anything.
  ASSERT_GT(declared, 0u);
  {
    db::Transaction tr(db);
    // Stored while the indexes are gone, so they are built over existing data.
    db::execute(tr, "insert into produtos (codigo, nome, codbarra1) values (1, 'Prego', '7890000000017')");
    tr.commit();
  }

  migrateDatabase(db, 1000);
  expectEveryDeclaredIndex(db);
  db::Transaction tr(db);
  EXPECT_TRUE(addMissingIndexes(tr).empty()) << "a second run adds nothing";
  EXPECT_EQ(db::toText(db::selectValue(tr, "select nome from produtos where codbarra1 = '7890000000017'")), "Prego");
}

}  // namespace
}  // namespace lumenar::core
