/*
 * Checks how SQL text is put together and rewritten: quoting of literals and like patterns, the
 * choice of an order by column from a fixed list, and the turning of named parameters into
 * positional ones. The calls work on plain strings with no database open, and results are compared
 * with exact text.
 */
#include <gtest/gtest.h>

#include "platform/db/sql_text.h"

namespace lumenar::db {
namespace {

TEST(SqlText, QuoteDoublesApostrophes) {
  EXPECT_EQ(quote("D'Ávila"), "'D''Ávila'");
  EXPECT_EQ(quote(""), "''");
  EXPECT_EQ(quoteLikePrefix("O'N"), "'O''N%'");
  EXPECT_EQ(quoteLikeContaining("a"), "'%a%'");
}

TEST(SqlText, OrderByOnlyGivesKnownColumns) {
  OrderBy order{{"Nome", "nome"}, {"Código", "codigo"}};
  EXPECT_EQ(order.clause("Código"), " order by codigo");
  // A label that is not in the list falls back to the first pair, here nome, so the asked text
  // itself stays out of the clause.
  EXPECT_EQ(order.clause("nome; drop table vendedor"), " order by nome");
  EXPECT_FALSE(order.knows("x"));
}

TEST(SqlText, NamedParamsBecomePositionalOutsideLiterals) {
  struct Case {
    const char* in;
    const char* sql;
    std::vector<std::string> names;
  };
  // Names come back upper-cased, one per ? and in the order of the marks: :vcod used twice gives
  // two ? and VCOD twice. Marks inside quotes and comments stay as they are and add no name.
  const Case cases[] = {
      {"select * from t where a=:vcod and b=:vcod", "select * from t where a=? and b=?", {"VCOD", "VCOD"}},
      {"select ':x', \"A:B\" from t where c = :Y -- :z\n", "select ':x', \"A:B\" from t where c = ? -- :z\n", {"Y"}},
      {"select 'it''s :n' from t /* :m */ where d=:d1", "select 'it''s :n' from t /* :m */ where d=?", {"D1"}},
      // A block's body names its own variables: only its parameter list binds.
      {"execute block (a0 type of column t.a = :a0, b0 varchar(3) = :b0) as begin insert into t (a, b) values (:a0, "
       ":b0); end",
       "execute block (a0 type of column t.a = ?, b0 varchar(3) = ?) as begin insert into t (a, b) values (:a0, "
       ":b0); end",
       {"A0", "B0"}},
      {"  EXECUTE  Block (s varchar(5) = :s, t char(1) = ')') as begin update t set c = :s where d = :t; end",
       "  EXECUTE  Block (s varchar(5) = ?, t char(1) = ')') as begin update t set c = :s where d = :t; end",
       {"S"}},
      {"execute block as declare x integer = 1; begin update t set c = :x; end",
       "execute block as declare x integer = 1; begin update t set c = :x; end",
       {}},
      {"select * from execute_blocks where a = :x", "select * from execute_blocks where a = ?", {"X"}},
      {"execute block (a integer = :a", "execute block (a integer = ?", {"A"}},  // unfinished: all of it binds
  };
  for (const Case& c : cases) {
    ParsedSql p = parseNamedParams(c.in);
    EXPECT_EQ(p.sql, c.sql);
    EXPECT_EQ(p.paramNames, c.names);
  }
}

}  // namespace
}  // namespace lumenar::db
