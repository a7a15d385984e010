// What the program sends, logged and replayed by the benchmarks' reference
// client on a second database: the replay must do the same work, so the
// second database ends with the same rows (texts, decimals, dates, text
// blobs, and an untimed step alike), and a cursor is asked for no more rows
// than the program asked for. What the program left uncommitted at its
// detach is rolled back on the reference too, and the reference takes the
// page cache it is given, as the program's attachment took its own.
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

// The program's and the reference's databases, each with the logged table.
void withTable(std::initializer_list<std::string> paths) {
  for (const std::string& path : paths) {
    Database db("setup");
    db.setDatabaseName(path);
    db.open();
    execute(db.defaultTransaction(), kTable);
    db.defaultTransaction().commit();
  }
}

// The program's database open, and the reference's file, both with the
// logged table.
struct ProgramBeside {
  test::TestDatabase program, reference;
  Database db{"TVKTAB"};
  ProgramBeside() {
    withTable({program.path(), reference.path()});
    db.setDatabaseName(program.path());
    db.open();
  }
};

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
  ProgramBeside sides;
  const test::TestDatabase &program = sides.program, &reference = sides.reference;
  Database& db = sides.db;
  Transaction& tr = db.defaultTransaction();
  StatementLog log;
  std::uint64_t fetchesOfTheList = 0, fetchesOfTheCount = 0, cursors = 0;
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
    std::uint64_t listStatement = 0, countStatement = 0;
    for (const LoggedStep& step : log.steps) {
      if (step.sql.find("id > ?") != std::string::npos) listStatement = step.statement;
      if (step.sql.find("count(*)") != std::string::npos) countStatement = step.statement;
      if (step.kind != LoggedStep::Kind::OpenCursor) continue;
      ++cursors;
      if (step.statement == listStatement) fetchesOfTheList = step.fetches;
      if (step.statement == countStatement) fetchesOfTheCount = step.fetches;
    }
  }
  EXPECT_GE(fetchesOfTheList, 2u);
  EXPECT_LT(fetchesOfTheList, 6u) << "the list was asked for its first rows only";
  // The six inserts were bound alike: one format serves them all, each
  // execution with its own message and blob.
  std::vector<const LoggedStep*> inserts;
  for (const LoggedStep& step : log.steps)
    if (step.kind == LoggedStep::Kind::Execute && step.params().size() == 5) inserts.push_back(&step);
  ASSERT_EQ(inserts.size(), 6u);
  for (std::size_t i = 0; i < inserts.size(); ++i) {
    EXPECT_EQ(inserts[i]->format, inserts.front()->format);
    EXPECT_EQ(inserts[i]->blob(4).size(), 40001 + i) << "its own blob";
  }
  EXPECT_TRUE(std::any_of(log.steps.begin(), log.steps.end(), [](const LoggedStep& s) { return s.untimed; }));
  EXPECT_FALSE(log.steps.front().untimed);

  bench::ReplayClient replay(reference.path(), std::nullopt);
  EXPECT_GT(replay.replay(log).wall, 0);
  // Each cursor gives the replay the rows the program's asks could give: the
  // list's first rows of its six, the count's one row.
  ASSERT_EQ(cursors, 2u);
  EXPECT_GE(fetchesOfTheCount, 1u);
  EXPECT_EQ(replay.rowsFetched(), std::min<std::uint64_t>(fetchesOfTheList, 6) + 1);
  replay.detach();
  db.close();
  const std::string rows = rowsOf(program.path());
  EXPECT_NE(rows.find("Outro"), std::string::npos);
  EXPECT_EQ(rowsOf(reference.path()), rows);
}

TEST(StatementLog, TheReplayEndsWithTheProgramsRollbackAndItsCache) {
  test::TestDatabase program, reference;
  withTable({program.path(), reference.path()});
  StatementLog log;
  {
    Database db("TVKTAB");
    db.setDatabaseName(program.path());
    db.open();
    Transaction& tr = db.defaultTransaction();
    StatementLog::Scope scope(log);
    execute(tr, "insert into logged (id, nome) values (1, 'kept')");
    tr.commitRetaining();
    execute(tr, "insert into logged (id, nome) values (2, 'left open')");
    db.close();  // the detach rolls back what was not committed
  }
  EXPECT_EQ(rowsOf(program.path()), "1|kept||||");

  bench::ReplayClient replay(reference.path(), 3000);
  EXPECT_GT(replay.replay(log).wall, 0);
  {
    // A second attachment shares the cache the first one sized.
    Database watch("watch");
    watch.setDatabaseName(reference.path());
    watch.open();
    EXPECT_EQ(toInt64(selectValue(watch.defaultTransaction(), "select mon$page_buffers from mon$database")), 3000);
  }
  EXPECT_EQ(replay.pageBuffers(), 3000) << "the reference reports the cache it got";
  replay.detach();
  EXPECT_EQ(rowsOf(reference.path()), "1|kept||||");
}

// A window's list opened at the end of one click and read at the start of
// the next (the sales window's stock recount walks the quote's lines the
// previous click left open): the rows read under the second record are
// logged there, and the reference, whose cursor stayed open as the
// program's did, reads them too. One row per road the list's rows take.
TEST(StatementLog, RowsReadUnderALaterRecordAreReplayedThere) {
  test::TestDatabase program, reference;
  withTable({program.path(), reference.path()});
  for (const std::string& path : {program.path(), reference.path()}) {
    Database db("setup");
    db.setDatabaseName(path);
    db.open();
    for (int id = 1; id <= 6; ++id)
      execute(db.defaultTransaction(), "insert into logged (id) values (" + std::to_string(id) + ")");
    db.defaultTransaction().commit();
  }
  Database db("TVKTAB");
  db.setDatabaseName(program.path());
  db.open();
  Transaction& tr = db.defaultTransaction();
  StatementLog log;
  bench::ReplayClient replay(reference.path(), std::nullopt);
  Query list(tr, "list");
  struct Record {
    const char* road;
    int rowsRead;                  // by the program, while this record is installed
    std::uint64_t loggedFetches;   // of the record's Fetch step (0: none)
    std::uint64_t replayedRows;    // the reference's rows so far
  };
  const Record records[] = {
      {"opened and its first row read", 1, 0, 1},
      {"two more rows read on the next click", 2, 2, 3},
      {"the rest read to its end on the click after", 4, 4, 6},
  };
  for (const Record& r : records) {
    {
      StatementLog::Scope scope(log);
      if (!list.active()) {
        list.setSql("select id from logged order by id");
        list.open();
      } else {
        for (int i = 0; i < r.rowsRead; ++i) list.next();
      }
    }
    std::uint64_t fetches = 0;
    for (const LoggedStep& step : log.steps)
      if (step.kind == LoggedStep::Kind::Fetch) fetches += step.fetches;
    EXPECT_EQ(fetches, r.loggedFetches) << r.road;
    replay.replay(log);
    EXPECT_EQ(replay.rowsFetched(), r.replayedRows) << r.road;
  }
  EXPECT_TRUE(list.eof());
  replay.detach();
}

// A statement that fails on the reference halfway through its rows: the
// replay says which and why, and the reference can replay again after.
TEST(StatementLog, AReplayThatFailsSaysWhyAndLetsGo) {
  test::TestDatabase program, reference;
  for (const std::string& path : {program.path(), reference.path()}) {
    Database db("setup");
    db.setDatabaseName(path);
    db.open();
    execute(db.defaultTransaction(), kTable);
    db.defaultTransaction().commit();
    for (int id = 1; id <= 6; ++id)
      execute(db.defaultTransaction(), "insert into logged (id) values (" + std::to_string(id) + ")");
    if (path == reference.path()) execute(db.defaultTransaction(), "insert into logged (id) values (0)");
    db.defaultTransaction().commit();
  }
  StatementLog log;
  {
    Database db("TVKTAB");
    db.setDatabaseName(program.path());
    db.open();
    StatementLog::Scope scope(log);
    Query q(db.defaultTransaction(), "q");
    q.setSql("select 60 / id x from logged");
    q.open();
    EXPECT_EQ(q.recordCount(), 6);
  }
  bench::ReplayClient replay(reference.path(), std::nullopt);
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      replay.replay(log);
      ADD_FAILURE() << "the replay did not fail";
    } catch (const std::runtime_error& e) {
      const std::string why = e.what();
      EXPECT_NE(why.find("the reference failed"), std::string::npos) << why;
      EXPECT_NE(why.find("[select 60 / id x from logged]"), std::string::npos) << why;
    }
    replay.detach();
  }
}

// Prepared statements the database holds for attachments other than the
// one counting (the program's or the reference's), as the engine lists them.
std::int64_t statementsHeldOn(const std::string& path) {
  Database watch("watch");
  watch.setDatabaseName(path);
  watch.open();
  return toInt64(selectValue(watch.defaultTransaction(),
                             "select count(*) from mon$statements where mon$attachment_id <> current_connection"));
}

// The program prepares more statements than its cache keeps and lets the
// oldest go: the reference lets each go where the program did, so it does
// not carry hundreds of prepared statements the program no longer holds
// (each one slowing its later prepares).
TEST(StatementLog, TheReplayLetsGoTheStatementsTheProgramLetGo) {
  ProgramBeside sides;
  const test::TestDatabase &program = sides.program, &reference = sides.reference;
  Database& db = sides.db;
  Transaction& tr = db.defaultTransaction();
  StatementLog log;
  {
    StatementLog::Scope scope(log);
    for (int id = 1; id <= 80; ++id)
      execute(tr, "insert into logged (id, nome) values (" + std::to_string(id) + ", 'x')");
    tr.commitRetaining();
  }
  const auto freed = std::count_if(log.steps.begin(), log.steps.end(),
                                   [](const LoggedStep& s) { return s.kind == LoggedStep::Kind::Free; });
  EXPECT_GE(freed, 40) << "the cache let the oldest statements go";
  const std::int64_t held = statementsHeldOn(program.path());
  EXPECT_LT(held, 80);

  bench::ReplayClient replay(reference.path(), std::nullopt);
  EXPECT_GT(replay.replay(log).wall, 0);
  EXPECT_EQ(statementsHeldOn(reference.path()), held);
  replay.detach();
  db.close();
  EXPECT_EQ(rowsOf(reference.path()), rowsOf(program.path()));
}

// A heavy statement the program sends untimed (a document put back as it
// was) is replayed untimed: the reference's processor time leaves it out as
// its wall time does, and leaves out the warm-up of a fresh attachment too.
TEST(StatementLog, TheReplaysProcessorTimeCoversOnlyItsTimedSteps) {
  ProgramBeside sides;
  const test::TestDatabase &program = sides.program, &reference = sides.reference;
  Database& db = sides.db;
  Transaction& tr = db.defaultTransaction();
  const std::string heavy =
      "with recursive a(n) as (select 0 from rdb$database union all select n + 1 from a where n < 999) "
      "select count(*) from a x cross join a y where y.n < 400";
  const auto logged = [&](bool heavyUntimed) {
    StatementLog log;
    StatementLog::Scope scope(log);
    EXPECT_EQ(toInt64(selectValue(tr, "select count(*) from logged")), 0);
    if (heavyUntimed) {
      const StatementLog::Untimed putBack;
      EXPECT_EQ(toInt64(selectValue(tr, heavy)), 400000);
    } else {
      EXPECT_EQ(toInt64(selectValue(tr, heavy)), 400000);
    }
    return log;
  };
  struct Case {
    bool heavyUntimed;
    bench::Spent spent;
  };
  Case cases[] = {{true, {}}, {false, {}}};
  for (Case& c : cases) {
    const StatementLog log = logged(c.heavyUntimed);
    bench::ReplayClient replay(reference.path(), std::nullopt);
    c.spent = replay.replay(log);
    replay.detach();
    SCOPED_TRACE(c.heavyUntimed ? "heavy step untimed" : "heavy step timed");
    EXPECT_GT(c.spent.wall, 0);
    EXPECT_GT(c.spent.cpu, 0);
    // One thread sent the statements: its processor time stays within the
    // wall time it was measured beside.
    EXPECT_LE(c.spent.cpu, c.spent.wall * 1.1 + 0.002);
  }
  EXPECT_LT(cases[0].spent.cpu, cases[1].spent.cpu / 4) << "the untimed step is out of the processor time";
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
