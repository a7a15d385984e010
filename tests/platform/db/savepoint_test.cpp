// Savepoints of the shared transaction: a unit that fails takes back only its
// own writes, units nest, work before a savepoint stays, and what a unit keeps
// is committed with the transaction like any other write.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "tests/support/test_db.h"

namespace lumenar::db {
namespace {

class SavepointTest : public ::testing::Test {
 protected:
  test::TestDatabase file;
  Database db{"TVKTAB"};
  Transaction& tr = db.defaultTransaction();

  void SetUp() override {
    db.setDatabaseName(file.path());
    db.open();
  }
  void add(std::int64_t codigo) { execute(tr, "insert into marca (codigo, nome) values (:c, 'x')", {{"c", codigo}}); }
  std::int64_t rows() { return toInt64(selectValue(tr, "select count(*) from marca")); }
};

TEST_F(SavepointTest, AFailedUnitTakesBackOnlyItsOwnWrites) {
  add(1);  // left pending by another window
  {
    Savepoint outer(tr);
    add(2);
    {
      Savepoint inner(tr);
      add(3);
      inner.release();
    }
    try {
      Savepoint inner(tr);
      add(4);
      throw std::runtime_error("falhou");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(rows(), 3) << "the failed inner unit is undone, the released one kept";
    outer.release();
  }
  EXPECT_EQ(rows(), 3);
  try {
    Savepoint unit(tr);
    add(5);
    add(1);  // the key refuses it
    unit.release();
  } catch (const DbError& e) {
    EXPECT_TRUE(e.isUniqueViolation());
  }
  EXPECT_EQ(rows(), 3) << "5 went with its unit";
  tr.commitRetaining();
  Database other;
  other.setDatabaseName(file.path());
  other.open();
  EXPECT_EQ(toInt64(selectValue(other.defaultTransaction(), "select count(*) from marca")), 3);
}

TEST_F(SavepointTest, NamedUnitUndoesOnlyWhatCameAfterIt) {
  add(1);
  struct Case {
    const char* name;
    bool release;  // else the savepoint goes out of scope undecided
    std::int64_t brandsAfter;
  } const cases[] = {{"released", true, 3}, {"undecided", false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      Savepoint sp(tr, "SP_TESTE");
      execute(tr, "insert into marca (codigo, nome) values (2, 'Depois')");
      execute(tr, "insert into marca (codigo, nome) values (3, 'Depois')");
      if (c.release) sp.release();
    }
    EXPECT_EQ(rows(), c.brandsAfter);
    tr.commitRetaining();
    execute(tr, "delete from marca where codigo > 1");
  }
}

TEST_F(SavepointTest, FailedStatementLeavesTheEarlierOnesUndoneByRollback) {
  execute(tr, "insert into marca (codigo, nome) values (1, 'Antes')");
  Savepoint sp(tr, "SP_TESTE");
  execute(tr, "update marca set nome = 'Mudou' where codigo = 1");
  EXPECT_THROW(execute(tr, "insert into marca (codigo, nome) values (1, 'Repetida')"), DbError);
  sp.rollback();
  EXPECT_EQ(toText(selectValue(tr, "select nome from marca where codigo = 1")), "Antes");
  EXPECT_THROW(Savepoint(tr, "nome; drop"), DbError) << "names are identifiers of our own code";
}

}  // namespace
}  // namespace lumenar::db
