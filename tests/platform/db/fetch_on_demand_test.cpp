// The dataset behaviours the windows rely on, over a result of 5,000 rows
// that is fetched only as far as each action needs: counting, going to a row
// and back, locating past the rows fetched so far, refreshing in place,
// inserting, appending and deleting, and a master-detail pair. Plus the
// statements kept prepared across a schema change, and values read back from
// the packed rows exactly as written. A query read forward only holds one
// row (and one chunk of row memory) however long the result, and asks the
// engine for its rows a run at a time.
#include <gtest/gtest.h>

#include <functional>

#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/db/statement_log.h"
#include "platform/db/transaction.h"
#include "tests/support/test_db.h"

namespace lumenar::db {
namespace {

constexpr int kRows = 5000;

std::string brandName(int i) {
  std::string n = std::to_string(i);
  return "Marca " + std::string(5 - n.size(), '0') + n;
}

class FetchOnDemandTest : public ::testing::Test {
 protected:
  test::TestDatabase file;
  Database db{"TVKTAB"};
  Transaction& tr = db.defaultTransaction();
  DataSet marca{tr, "marca", "MARCA", "CODIGO", "GEN_MARCA_ID"};

  void SetUp() override {
    db.setDatabaseName(file.path());
    db.open();
    // Keys 1..5000 in key order; the generator continues after them.
    execute(tr,
            "insert into marca (codigo, nome) select i, 'Marca ' || lpad(i, 5, '0') from ("
            " with recursive d as (select 0 n from rdb$database union all select n + 1 from d where n < 9)"
            " select a.n * 1000 + b.n * 100 + c.n * 10 + e.n + 1 i from d a, d b, d c, d e) where i <= 5000"
            " order by i");
    execute(tr, "set generator GEN_MARCA_ID to 5000");
    tr.commitRetaining();
  }

  // Natural order: the open cursor may still meet rows this dataset inserts.
  void openBrands(std::string_view sql = "select * from marca") {
    marca.close();
    marca.setSql(sql);
    marca.open();
  }

  std::string name() { return marca["NOME"].asString(); }
};

TEST_F(FetchOnDemandTest, CountAndRecordNumberFetchOnlyWhenAsked) {
  openBrands();
  EXPECT_LT(marca.fetchedRows(), 10) << "opening fetches the first row, not the result";
  EXPECT_TRUE(marca.canFetchMore());

  marca.setRecNo(3000);
  EXPECT_EQ(name(), brandName(3000));
  EXPECT_LT(marca.fetchedRows(), kRows);
  marca.setRecNo(1);
  EXPECT_EQ(name(), brandName(1));
  EXPECT_EQ(marca.valueAt(2999, marca["NOME"].index()), Value(brandName(3000)));

  EXPECT_EQ(marca.recordCount(), kRows);
  EXPECT_FALSE(marca.canFetchMore());
  EXPECT_EQ(marca.recNo(), 1) << "counting does not move";
  marca.setRecNo(kRows);
  EXPECT_EQ(name(), brandName(kRows));
  marca.setRecNo(kRows + 10);
  EXPECT_EQ(marca.recNo(), kRows) << "past the end stays on the last row";
}

TEST_F(FetchOnDemandTest, LocateFetchesUpToTheRowItFinds) {
  openBrands();
  ASSERT_TRUE(marca.locate("NOME", std::string("marca 04321"), {.caseInsensitive = true}));
  EXPECT_EQ(marca.recNo(), 4321);
  EXPECT_LE(marca.fetchedRows(), 4322);
  ASSERT_TRUE(marca.locate("CODIGO", std::int64_t{12}));
  EXPECT_EQ(name(), brandName(12));
  EXPECT_FALSE(marca.locate("NOME", std::string("Marca 9")));
  EXPECT_EQ(marca.fetchedRows(), kRows);
  EXPECT_EQ(marca.recNo(), 12) << "a failed locate leaves the record where it was";
}

TEST_F(FetchOnDemandTest, RefreshReturnsToTheSameRecord) {
  Query q(tr, "q");
  q.setSql("select * from marca order by codigo");
  q.open();
  q.setRecNo(2500);
  q.refresh();
  EXPECT_EQ(q.recNo(), 2500);
  EXPECT_EQ(q["NOME"].asString(), brandName(2500));

  // The dataset returns to the same key even when rows before it went away.
  openBrands("select * from marca order by codigo");
  marca.setRecNo(2500);
  execute(tr, "delete from marca where codigo <= 10");
  marca.refresh();
  EXPECT_EQ(marca["CODIGO"].asInt64(), 2500);
  EXPECT_EQ(marca.recNo(), 2490);
}

TEST_F(FetchOnDemandTest, InsertInTheMiddleAndAppendKeepEveryRowOnce) {
  for (std::string_view sql : {"select * from marca", "select * from marca order by codigo"}) {
    SCOPED_TRACE(sql);
    openBrands(sql);
    marca.setRecNo(2500);
    marca.insert();
    marca["NOME"].setAsString("No meio");
    marca.post();
    std::int64_t middle = marca["CODIGO"].asInt64();
    EXPECT_EQ(marca.recNo(), 2500);
    marca.next();
    EXPECT_EQ(name(), brandName(2500)) << "the new record stands before the one that was current";

    marca.append();
    marca["NOME"].setAsString("No fim");
    marca.post();
    std::int64_t last = marca["CODIGO"].asInt64();
    EXPECT_LT(marca.fetchedRows(), kRows) << "appending does not fetch the rest";
    // A row fetched now takes its place before the appended record, which
    // stays current; the row before it shows its own values.
    EXPECT_EQ(name(), "No fim");
    const int appendedAt = marca.recNo();
    ASSERT_EQ(marca.fetchMore(1), 1);
    EXPECT_EQ(marca.recNo(), appendedAt + 1) << "the appended record moved one place on";
    marca.prior();
    EXPECT_NE(name(), "No fim") << "the row fetched before the appended record shows its own values";

    // The cursor still open meets both new rows as it goes on: each is listed once.
    EXPECT_EQ(marca.recordCount(), kRows + 2);
    marca.last();
    EXPECT_EQ(marca["CODIGO"].asInt64(), last) << "the appended record stays last";
    int seen = 0;
    for (marca.first(); !marca.eof(); marca.next()) seen += marca["CODIGO"].asInt64() == middle;
    EXPECT_EQ(seen, 1);
    execute(tr, "delete from marca where codigo in (:a, :b)", {{"a", middle}, {"b", last}});
  }
}

TEST_F(FetchOnDemandTest, DeletingTheLastFetchedRowMovesToTheNextOne) {
  openBrands("select * from marca order by codigo");
  marca.setRecNo(10);
  ASSERT_EQ(marca.fetchedRows(), 10);
  marca.remove();
  EXPECT_EQ(marca.recNo(), 10);
  EXPECT_EQ(name(), brandName(11));
  marca.prior();
  EXPECT_EQ(name(), brandName(9));
  EXPECT_EQ(marca.recordCount(), kRows - 1);
  marca.last();
  marca.remove();
  EXPECT_EQ(name(), brandName(kRows - 1)) << "deleting the very last row moves back";
}

TEST_F(FetchOnDemandTest, DetailFollowsItsMaster) {
  execute(tr, "insert into produtos (codigo, nome, marca) values (1, 'Martelo', 4000)");
  execute(tr, "insert into produtos (codigo, nome, marca) values (2, 'Serrote', 4000)");
  execute(tr, "insert into produtos (codigo, nome, marca) values (3, 'Alicate', 4999)");
  openBrands("select * from marca order by codigo");
  DataSource brands("ds_marca", &marca);
  Query products(tr, "produtos");
  products.setSql("select * from produtos where marca = :codigo order by nome");
  products.setMasterSource(&brands);
  products.open();
  EXPECT_TRUE(products.isEmpty());

  struct Case {
    int recNo;
    std::vector<std::string> names;
  };
  for (const Case& c : {Case{4000, {"Martelo", "Serrote"}}, Case{4999, {"Alicate"}}, Case{1, {}}}) {
    marca.setRecNo(c.recNo);
    std::vector<std::string> names;
    for (products.first(); !products.eof(); products.next()) names.push_back(products["NOME"].asString());
    EXPECT_EQ(names, c.names) << "brand " << c.recNo;
  }
}

TEST_F(FetchOnDemandTest, StatementPreparedBeforeASchemaChangeRunsAfterIt) {
  // The select and the dataset's insert wait prepared in the cache.
  openBrands();
  marca.insert();
  marca["NOME"].setAsString("Antes");
  marca.post();
  marca.close();
  execute(tr, "alter table marca alter column nome type varchar(100)");
  tr.commit();

  std::string longName(80, 'x');
  openBrands();
  EXPECT_EQ(marca["NOME"].size(), 100);
  marca.insert();
  marca["NOME"].setAsString(longName);
  marca.post();
  tr.commitRetaining();
  EXPECT_EQ(toText(selectValue(tr, "select nome from marca where codigo = :c", {{"c", marca["CODIGO"].asInt64()}})),
            longName);
  openBrands();
  ASSERT_TRUE(marca.locate("NOME", longName));
}

TEST_F(FetchOnDemandTest, PackedRowsGiveBackWhatWasWritten) {
  DataSet p(tr, "produtos", "PRODUTOS", "CODIGO", "GEN_PRODUTOS_ID");
  p.setSql("select * from produtos order by codigo");
  p.open();
  struct Row {
    std::string nome, listagem;
    const char *estoque, *desc1;
    int decimais;
    Date atualiza;
    Time producao;
  };
  const Row rows[] = {
      {"Açúcar São João €", "S", "-1234567890123.456", "-99.99", -3, makeDate(2024, 2, 29), {23, 59, 58, 1234}},
      {"", "", "0.001", "0.01", 0, makeDate(1899, 12, 30), {0, 0, 0, 0}},
      {"Pão de queijo 'mineiro'", "N", "0", "1234567.89", 32767, makeDate(2099, 12, 31), {12, 0, 0, 0}},
  };
  for (const Row& r : rows) {
    p.append();
    p["NOME"].setAsString(r.nome);
    p["LISTAGEM"].setAsString(r.listagem);
    p["ESTOQUE"].setAsDecimal(*Decimal::parse(r.estoque));
    p["DESC1"].setAsDecimal(*Decimal::parse(r.desc1));
    p["DECIMAIS"].setAsInteger(r.decimais);
    p["ATUALIZA1"].setAsDate(r.atualiza);
    p["PRODUCAO"].setAsTime(r.producao);
    p.post();
  }
  // Once as written into the list, once as fetched from the database.
  for (bool reopened : {false, true}) {
    SCOPED_TRACE(reopened ? "fetched" : "as posted");
    if (reopened) p.reopen();
    p.first();
    for (const Row& r : rows) {
      EXPECT_EQ(p["NOME"].asString(), r.nome);
      EXPECT_EQ(p["LISTAGEM"].asString(), r.listagem);
      EXPECT_EQ(p["ESTOQUE"].asDecimal(), *Decimal::parse(r.estoque));
      EXPECT_EQ(p["ESTOQUE"].asDecimal().scale(), 3);
      EXPECT_EQ(p["DESC1"].asDecimal(), *Decimal::parse(r.desc1));
      EXPECT_EQ(p["DECIMAIS"].asInteger(), r.decimais);
      EXPECT_EQ(p["ATUALIZA1"].asDate(), r.atualiza);
      EXPECT_EQ(p["PRODUCAO"].asTime(), r.producao);
      EXPECT_TRUE(p["CUSTO"].isNull());
      EXPECT_TRUE(p["OBS"].isNull());
      p.next();
    }
  }
}

TEST_F(FetchOnDemandTest, FixedLengthTextComesBackWithoutItsPaddingAlone) {
  // CHAR columns are padded to four bytes a character in the engine's
  // buffer: the padding goes, spaces within or before the text and
  // characters of several bytes stay, whatever the width against the
  // eight-byte steps the padding is skipped in.
  const struct {
    const char* text;
    int width;
  } cases[] = {
      {"", 1},        {" ", 1},           {"S", 1},           {"ab", 2},         {"a  b", 7},
      {"  a", 8},     {"abcdefgh", 8},    {"Pão", 3},         {"Pão ", 9},       {"€", 1},
      {"x", 33},      {"a b c d e f", 60}, {"        z", 12}, {"ção €", 16},
  };
  for (const bool forward : {false, true}) {
    for (const auto& c : cases) {
      Query q(tr, "padded");
      q.setForwardOnly(forward);
      q.setSql("select cast(:T as char(" + std::to_string(c.width) + ")) t, 1 n from rdb$database");
      q.paramByName("T").setAsString(c.text);
      q.open();
      std::string want = c.text;
      while (!want.empty() && want.back() == ' ') want.pop_back();
      EXPECT_EQ(q["T"].asString(), want) << "'" << c.text << "' as char(" << c.width << "), forward " << forward;
      EXPECT_EQ(q["N"].asInteger(), 1) << c.text;
    }
    // A null CHAR still marks where the texts before it end for the text after it.
    Query q(tr, "after-null");
    q.setForwardOnly(forward);
    q.setSql("select cast('antes' as varchar(10)) a, cast(null as char(5)) b, cast('depois' as varchar(10)) c "
             "from rdb$database");
    q.open();
    EXPECT_EQ(q["A"].asString(), "antes");
    EXPECT_TRUE(q["B"].isNull());
    EXPECT_EQ(q["C"].asString(), "depois") << "forward " << forward;
  }
}

TEST_F(FetchOnDemandTest, AQueryReadForwardHoldsOneRow) {
  // Rows of some 200 bytes: the 5,000 of them take four chunks when kept.
  constexpr const char* kWide = "select codigo, nome, rpad(nome, 200, 'x') largo from marca order by codigo";
  Query kept(tr, "kept");
  kept.setSql(kWide);
  kept.open();
  for (; !kept.eof(); kept.next()) {
  }
  Query walk(tr, "walk");
  walk.setForwardOnly(true);
  walk.setSql(kWide);
  walk.open();
  const std::size_t oneRow = walk.rowMemory();
  int rows = 0, held = 0;
  for (; !walk.eof(); walk.next()) {
    ++rows;
    held = std::max(held, walk.fetchedRows());
    if (walk["NOME"].asString() != brandName(rows) || walk.recNo() != rows) break;
  }
  EXPECT_EQ(rows, kRows);
  EXPECT_EQ(held, 1);
  EXPECT_EQ(walk.rowMemory(), oneRow);
  EXPECT_GT(kept.rowMemory(), 3 * oneRow) << "the measure sees rows kept";
  EXPECT_EQ(walk["NOME"].asString(), brandName(kRows)) << "past the end stays on the last row";
  EXPECT_THROW(walk.first(), DbError);
  EXPECT_THROW(walk.prior(), DbError);
  EXPECT_THROW(walk.setRecNo(10), DbError);
  EXPECT_THROW(walk.locate("CODIGO", Value(std::int64_t{1})), DbError);

  walk.reopen();  // a new result starts at its first row again
  EXPECT_EQ(walk["NOME"].asString(), brandName(1));
  walk.last();
  EXPECT_EQ(walk.recNo(), kRows);
  EXPECT_EQ(walk["NOME"].asString(), brandName(kRows));
  EXPECT_EQ(walk.fetchedRows(), 1);
  walk.reopen();
  EXPECT_EQ(walk.recordCount(), kRows) << "counting keeps the rows it fetched ahead";
  walk.next();
  EXPECT_EQ(walk.recNo(), 2);
  EXPECT_EQ(walk["NOME"].asString(), brandName(2));
}

// What the engine was asked for by the one cursor the log saw open.
std::uint64_t cursorFetches(const StatementLog& log) {
  for (const LoggedStep& s : log.steps)
    if (s.kind == LoggedStep::Kind::OpenCursor) return s.fetches;
  return 0;
}

TEST_F(FetchOnDemandTest, AQueryReadForwardAsksTheEngineForARunOfRowsAtATime) {
  // Narrow rows come 128 to a run; rows of some 10 KB until the run passes
  // 64 KB.
  const struct {
    const char* sql;
    std::uint64_t run;
  } cases[] = {
      {"select codigo, nome from marca order by codigo", 128},
      {"select codigo, nome, rpad(nome, 5000, 'x') a, rpad(nome, 5000, 'y') b from marca order by codigo", 7},
  };
  for (const auto& c : cases) {
    StatementLog log;
    const StatementLog::Scope scope(log);
    Query walk(tr, "walk");
    walk.setForwardOnly(true);
    walk.setSql(c.sql);
    walk.open();
    EXPECT_EQ(cursorFetches(log), c.run) << c.sql;
    for (std::uint64_t i = 1; i < c.run; ++i) walk.next();
    EXPECT_EQ(walk.recNo(), static_cast<int>(c.run));
    EXPECT_EQ(cursorFetches(log), c.run) << "the run is read before the engine is asked again: " << c.sql;
    walk.next();
    EXPECT_EQ(walk["NOME"].asString(), brandName(static_cast<int>(c.run) + 1)) << c.sql;
    EXPECT_EQ(cursorFetches(log), 2 * c.run) << c.sql;
    int rows = walk.recNo();
    for (walk.next(); !walk.eof(); walk.next()) {
      ++rows;
      if (walk["NOME"].asString() != brandName(rows)) break;
    }
    EXPECT_EQ(rows, kRows) << c.sql;
    EXPECT_EQ(walk.fetchedRows(), 1) << c.sql;
    EXPECT_EQ(cursorFetches(log), kRows + 1u) << "every row once, and the ask that found none: " << c.sql;
  }
}

TEST_F(FetchOnDemandTest, AQueryReadForwardHandsOutTheRowsBeforeAnErrorThenTheError) {
  // The engine fails at the 200th row, within the second run read ahead;
  // the rows before it come first, in order, each where a keyed query has it.
  constexpr const char* kFailsAt200 = "select codigo, 1000 / (codigo - 200) q from marca order by codigo";
  for (const bool forward : {false, true}) {
    Query walk(tr, "walk");
    walk.setForwardOnly(forward);
    walk.setSql(kFailsAt200);
    walk.open();
    int rows = 1;
    try {
      for (walk.next(); !walk.eof(); walk.next()) ++rows;
      ADD_FAILURE() << "no error, forward " << forward;
    } catch (const DbError&) {
    }
    EXPECT_EQ(rows, 199) << "forward " << forward;
    EXPECT_EQ(walk["CODIGO"].asInteger(), 199) << "forward " << forward;
  }
}

TEST_F(FetchOnDemandTest, AQueryReadForwardRefusesGoingBackOnceOneRowWasLetGo) {
  // Each way back, after no step (nothing let go: allowed), exactly one step,
  // a few, and the whole result.
  const struct {
    const char* name;
    std::function<void(Query&)> back;
  } ways[] = {
      {"first", [](Query& q) { q.first(); }},
      {"prior", [](Query& q) { q.prior(); }},
      {"setRecNo(1)", [](Query& q) { q.setRecNo(1); }},
      {"locate", [](Query& q) { q.locate("CODIGO", Value(std::int64_t{1})); }},
  };
  for (const int steps : {0, 1, 3, kRows - 1}) {
    for (const auto& way : ways) {
      Query walk(tr, "walk");
      walk.setForwardOnly(true);
      walk.setSql("select codigo, nome from marca order by codigo");
      walk.open();
      for (int i = 0; i < steps; ++i) walk.next();
      ASSERT_EQ(walk.recNo(), steps + 1) << way.name;
      if (steps == 0) {
        EXPECT_NO_THROW(way.back(walk)) << way.name;
        EXPECT_EQ(walk["NOME"].asString(), brandName(1)) << way.name;
      } else {
        EXPECT_THROW(way.back(walk), DbError) << way.name << " after " << steps << " steps";
        EXPECT_EQ(walk["NOME"].asString(), brandName(steps + 1)) << way.name << " after " << steps << " steps";
      }
    }
  }
}

}  // namespace
}  // namespace lumenar::db
