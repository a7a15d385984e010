// Many rows written by one statement: every row as given, in order, across
// as many blocks as the engine's limits ask, and a failing row failing all.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/row_block.h"
#include "platform/db/statement_log.h"
#include "platform/db/transaction.h"
#include "tests/support/test_db.h"

namespace lumenar::db {
namespace {

constexpr const char* kInsert =
    "insert into linhas (n, nome, qtde, valor, dia) values (:vn, :vnome, :vqtde, :vvalor, :vdia)";

class RowBlockTest : public ::testing::Test {
 protected:
  test::TestDatabase file;
  Database db{"TVKTAB"};
  Transaction* tr = nullptr;

  void SetUp() override {
    db.setDatabaseName(file.path());
    db.open();
    tr = &db.defaultTransaction();
    execute(*tr,
            "create table linhas (n integer not null primary key, nome varchar(20), qtde numeric(18,3), valor "
            "numeric(18,2), dia date, estoque numeric(18,3))");
    tr->commitRetaining();
  }

  std::vector<std::string> rows() {
    Query q(*tr, "linhas");
    q.setSql(
        "select n || '|' || coalesce(nome, '-') || '|' || coalesce(qtde, -1) || '|' || coalesce(valor, -1) || '|' || "
        "coalesce(dia, '1900-01-01') || '|' || coalesce(estoque, -1) r from linhas order by n");
    std::vector<std::string> out;
    for (q.open(); !q.eof(); q.next()) out.push_back(q.fieldByName("R").asString());
    return out;
  }

  // Executions sent, by kind.
  static int executions(const StatementLog& log) {
    int n = 0;
    for (const LoggedStep& s : log.steps) n += s.kind == LoggedStep::Kind::Execute;
    return n;
  }
};

TEST_F(RowBlockTest, TheParametersOfAnInsertTakeTheirColumnsTypes) {
  const std::vector<BlockParam> params = RowBlock::insertParams(kInsert);
  ASSERT_EQ(params.size(), 5u);
  EXPECT_EQ(params[0].name, "vn");
  EXPECT_EQ(params[0].type, "type of column linhas.n");
  EXPECT_EQ(params[4].type, "type of column linhas.dia");
  EXPECT_THROW(RowBlock::insertParams("insert into linhas (n, nome) values (:a, 'x')"), DbError);
  EXPECT_THROW(RowBlock("update linhas set nome=:vnome where n=:vn", {{"vn", "integer"}}), DbError)
      << "a parameter without a type";
}

TEST_F(RowBlockTest, EveryRowIsWrittenInOrderInAsFewStatementsAsTheLimitsAllow) {
  const RowBlock block(kInsert, RowBlock::insertParams(kInsert));
  ASSERT_GT(block.rowsPerBlock(), 1u);
  struct Case {
    std::size_t rows;
    int statements;
  };
  const std::size_t per = block.rowsPerBlock();
  const Case cases[] = {{0, 0}, {1, 1}, {2, 1}, {per, 1}, {per + 1, 2}, {2 * per + 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows");
    execute(*tr, "delete from linhas");
    std::vector<NamedValues> given;
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < c.rows; ++i) {
      const std::int64_t n = static_cast<std::int64_t>(1000 - i);  // written in an order of their own
      const bool blank = i % 5 == 4;
      given.push_back({{"vn", n},
                       {"vnome", blank ? Value{} : Value{"Açúcar " + std::to_string(i)}},
                       {"vqtde", Decimal::fromScaled(1500 + static_cast<std::int64_t>(i), 3)},
                       {"vvalor", blank ? Value{} : Value{Decimal::fromScaled(1999, 2)}},
                       {"vdia", makeDate(2026, 12, 1 + static_cast<unsigned>(i % 28))}});
    }
    StatementLog log;
    {
      const StatementLog::Scope scope(log);
      block.execute(*tr, given);
    }
    EXPECT_EQ(executions(log), c.statements);
    for (std::size_t i = c.rows; i-- > 0;) {
      const bool blank = i % 5 == 4;
      char day[11];
      std::snprintf(day, sizeof day, "2026-12-%02d", 1 + static_cast<int>(i % 28));
      expected.push_back(std::to_string(1000 - i) + "|" + (blank ? "-" : "Açúcar " + std::to_string(i)) + "|" +
                         Decimal::fromScaled(1500 + static_cast<std::int64_t>(i), 3).toString() + "|" +
                         (blank ? "-1.00" : "19.99") + "|" + day + "|-1.000");
    }
    EXPECT_EQ(rows(), expected);
  }
}

TEST_F(RowBlockTest, RowsOfAnUpdateSeeTheRowsBeforeThem) {
  execute(*tr, "insert into linhas (n, estoque) values (1, 10)");
  execute(*tr, "insert into linhas (n) values (2)");
  const RowBlock block(
      "update linhas set estoque=coalesce(estoque, 0) + :vmov, nome=coalesce(:vnome, nome) where n=:vn",
      {{"vmov", "type of column linhas.estoque"},
       {"vnome", "type of column linhas.nome"},
       {"vn", "type of column linhas.n"}});
  block.execute(
      *tr,
      {{{"vmov", Decimal::fromScaled(-2500, 3)}, {"vnome", Value{std::string("Um")}}, {"vn", std::int64_t{1}}},
       {{"vn", std::int64_t{1}}, {"vnome", Value{}}, {"vmov", Decimal::fromScaled(1000, 3)}},  // in an order of its own
       {{"vmov", Decimal::fromScaled(750, 3)}, {"vnome", Value{}}, {"vn", std::int64_t{2}}}});
  EXPECT_EQ(rows(),
            (std::vector<std::string>{"1|Um|-1.000|-1.00|1900-01-01|8.500", "2|-|-1.000|-1.00|1900-01-01|0.750"}));
}

TEST_F(RowBlockTest, AFailingRowWritesNothingOfItsStatement) {
  execute(*tr, "insert into linhas (n) values (5)");
  tr->commitRetaining();
  const RowBlock block(kInsert, RowBlock::insertParams(kInsert));
  std::vector<NamedValues> given;
  for (std::int64_t n : {3, 4, 5, 6})  // 5 is there already
    given.push_back({{"vn", n}, {"vnome", Value{}}, {"vqtde", Value{}}, {"vvalor", Value{}}, {"vdia", Value{}}});
  EXPECT_THROW(block.execute(*tr, given), DbError);
  EXPECT_EQ(rows(), (std::vector<std::string>{"5|-|-1.000|-1.00|1900-01-01|-1.000"}));
}

}  // namespace
}  // namespace lumenar::db
