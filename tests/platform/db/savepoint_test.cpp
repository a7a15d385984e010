// Savepoints of the shared transaction: work after one is undone together,
// work before it stays, and a released one keeps everything for the commit.
#include <gtest/gtest.h>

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
    execute(tr, "insert into marca (codigo, nome) values (1, 'Antes')");
  }
  std::int64_t brands() { return toInt64(selectValue(tr, "select count(*) from marca")); }
};

TEST_F(SavepointTest, UndoesOnlyWhatCameAfterIt) {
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
    EXPECT_EQ(brands(), c.brandsAfter);
    tr.commitRetaining();
    execute(tr, "delete from marca where codigo > 1");
  }
}

TEST_F(SavepointTest, FailedStatementLeavesTheEarlierOnesUndoneByRollback) {
  Savepoint sp(tr, "SP_TESTE");
  execute(tr, "update marca set nome = 'Mudou' where codigo = 1");
  EXPECT_THROW(execute(tr, "insert into marca (codigo, nome) values (1, 'Repetida')"), DbError);
  sp.rollback();
  EXPECT_EQ(toText(selectValue(tr, "select nome from marca where codigo = 1")), "Antes");
  EXPECT_THROW(Savepoint(tr, "nome; drop"), DbError) << "names are identifiers of our own code";
}

}  // namespace
}  // namespace lumenar::db
