// What the program sends, logged and replayed by the benchmarks' reference
// client on a second database: the replay must do the same work, so the
// second database ends with the same rows (texts, decimals, dates, text
// blobs, and an untimed step alike), and a cursor is asked for no more rows
// than the program asked for.
#include <gtest/gtest.h>

#include "bench/replay.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/db/statement_log.h"
#include "platform/db/transaction.h"
#include "tests/support/test_db.h"

namespace lumenar::db {
namespace {

constexpr const char* kTable =
    "create table logged (id integer, nome varchar(40), valor numeric(15,2), dia date, obs blob sub_type text)";

std::string rowsOf(const std::string& path) {
  Database db("check");
  db.setDatabaseName(path);
  db.open();
  Query q(db.defaultTransaction(), "rows");
  q.setSql("select id, nome, valor, dia, obs from logged order by id");
  q.open();
  std::string rows;
  for (q.first(); !q.eof(); q.next())
    for (const char* f : {"ID", "NOME", "VALOR", "DIA", "OBS"}) rows += q.fieldByName(f).asString() + "|";
  return rows;
}

TEST(StatementLog, TheReplayOnASecondDatabaseDoesTheSameWork) {
  test::TestDatabase program, reference;
  for (const std::string& path : {program.path(), reference.path()}) {
    Database db("setup");
    db.setDatabaseName(path);
    db.open();
    execute(db.defaultTransaction(), kTable);
    db.defaultTransaction().commit();
  }
  Database db("TVKTAB");
  db.setDatabaseName(program.path());
  db.open();
  Transaction& tr = db.defaultTransaction();
  StatementLog log;
  std::uint64_t fetchesOfTheList = 0;
  {
    StatementLog::Scope scope(log);
    for (std::int64_t id = 1; id <= 6; ++id)
      execute(tr, "insert into logged (id, nome, valor, dia, obs) values (:id, :nome, :valor, :dia, :obs)",
              {{"id", id},
               {"nome", "Açúcar " + std::to_string(id)},
               {"valor", Decimal::fromScaled(1234 * id, 2)},
               {"dia", Value{makeDate(2026, 12, static_cast<unsigned>(id))}},
               {"obs", std::string(40000 + id, 'x')}});
    tr.commitRetaining();
    Query list(tr, "list");
    list.setSql("select id from logged where id > :from order by id");
    list.paramByName("from").setAsInteger(0);
    list.open();
    list.next();
    EXPECT_EQ(toInt64(selectValue(tr, "select count(*) from logged")), 6);
    {
      const StatementLog::Untimed putBack;
      execute(tr, "update logged set nome = :n where id = 6", {{"n", std::string("Outro")}});
      tr.commitRetaining();
    }
    std::uint64_t listStatement = 0;
    for (const LoggedStep& step : log.steps) {
      if (step.sql.find("id > ?") != std::string::npos) listStatement = step.statement;
      if (step.kind == LoggedStep::Kind::OpenCursor && step.statement == listStatement)
        fetchesOfTheList = step.fetches;
    }
  }
  EXPECT_GE(fetchesOfTheList, 2u);
  EXPECT_LT(fetchesOfTheList, 6u) << "the list was asked for its first rows only";
  EXPECT_TRUE(std::any_of(log.steps.begin(), log.steps.end(), [](const LoggedStep& s) { return s.untimed; }));
  EXPECT_FALSE(log.steps.front().untimed);

  bench::ReplayClient replay(reference.path());
  EXPECT_GT(replay.replay(log), 0);
  replay.detach();
  db.close();
  const std::string rows = rowsOf(program.path());
  EXPECT_NE(rows.find("Outro"), std::string::npos);
  EXPECT_EQ(rowsOf(reference.path()), rows);
}

TEST(StatementLog, NothingIsKeptWhileNoLogIsInstalled) {
  test::TestDatabase file;
  Database db("TVKTAB");
  db.setDatabaseName(file.path());
  db.open();
  StatementLog log;
  { StatementLog::Scope scope(log); }
  execute(db.defaultTransaction(), "insert into marca (codigo, nome) values (1, 'x')");
  EXPECT_TRUE(log.steps.empty());
  EXPECT_EQ(statementLog(), nullptr);
}

}  // namespace
}  // namespace lumenar::db
