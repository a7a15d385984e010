// The database layer against a real embedded Firebird: text and numbers round
// trip exactly, keys come from generators, and the shared transaction behaves
// as the workstations rely on (commit-retaining visible to others, no-wait
// lock conflicts).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/key_list.h"
#include "platform/db/query.h"
#include "platform/db/search_open.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "tests/support/test_db.h"

namespace lumenar::db {
namespace {

class DbTest : public ::testing::Test {
 protected:
  test::TestDatabase file;
  Database db{"TVKTAB"};
  Transaction& tr = db.defaultTransaction();

  void SetUp() override {
    db.setDatabaseName(file.path());
    db.open();
  }

  void openSecond(Database& other) {
    other.setDatabaseName(file.path());
    other.open();
  }
};

// Work over a list of keys goes in batches the server accepts; every key is
// reached once whatever the list's size, and an empty list runs nothing.
TEST_F(DbTest, KeyListsRunInBatchesThatReachEveryKeyOnce) {
  for (const char* base : {"0", "1000", "2000"}) {  // a recursive select goes 1,024 deep at most
    const std::string code = std::string("i + ") + base;
    execute(tr, "insert into marca (codigo, nome) with recursive n(i) as (select 1 from rdb$database union all "
                "select i + 1 from n where i < 1000) select " + code + ", 'M' || (" + code + ") from n where " + code +
                    " <= 2500");
  }
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, kKeysPerStatement, kKeysPerStatement + 1,
                                 std::size_t{2500}}) {
    SCOPED_TRACE(size);
    std::vector<std::int64_t> keys;
    for (std::size_t i = 1; i <= size; ++i) keys.push_back(static_cast<std::int64_t>(i));
    EXPECT_EQ(countForKeys(tr, "select count(*) from marca where codigo in (:keys)", keys), std::int64_t(size));
    std::vector<std::int64_t> seen;
    selectForKeys(tr, "select codigo from marca where codigo in (:keys) and nome starting with :p", keys,
                  [&](Query& q) { seen.push_back(q.fieldByName("CODIGO").asInt64()); }, {{"p", std::string("M")}});
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, keys);
    EXPECT_EQ(executeForKeys(tr, "update marca set nome=:n where codigo in (:keys)", keys, {{"n", std::string("X")}}),
              std::int64_t(size));
    EXPECT_EQ(toInt64(selectValue(tr, "select count(*) from marca where nome='X'")), std::int64_t(size));
    execute(tr, "update marca set nome='M' || codigo");
  }
  EXPECT_THROW(executeForKeys(tr, "update marca set nome='X' where codigo in (1)", std::vector<std::int64_t>{1}),
               DbError);
}

TEST_F(DbTest, AccentedTextRoundTripsAndIsStoredAsWin1252) {
  DataSet marca(tr, "marca", "MARCA", "CODIGO", "GEN_MARCA_ID");
  marca.setSql("select * from MARCA");
  marca.open();
  marca.insert();
  marca["NOME"].setAsString("Açúcar São João €");
  marca.post();
  tr.commitRetaining();

  Value bytes = selectValue(tr, "select octet_length(nome) from marca where nome starting with :p", {{"p", std::string("Açúcar")}});
  EXPECT_EQ(toInt64(bytes), 17) << "one byte a character in WIN1252";

  Database other;
  openSecond(other);
  EXPECT_EQ(toText(selectValue(other.defaultTransaction(), "select nome from marca")), "Açúcar São João €");
}

// The statement describes every text column as UTF8 (the connection's); the
// catalogue knows the column's own character set, also for a column added
// after the table was first read.
TEST_F(DbTest, FieldsKnowTheirColumnsCharacterSet) {
  EXPECT_EQ(db.characterSet(), "WIN1252");
  Query q(tr, "q");
  q.setSql("select codigo, nome, upper(nome) maiusculo from marca");
  q.open();
  EXPECT_EQ(q["NOME"].characterSet(), "WIN1252");
  EXPECT_EQ(q["CODIGO"].characterSet(), "") << "no text";
  EXPECT_EQ(q["MAIUSCULO"].characterSet(), "") << "computed";
  q.close();
  execute(tr, "alter table marca add apelido varchar(10) character set utf8");
  tr.commitRetaining();
  q.setSql("select apelido from marca");
  q.open();
  EXPECT_EQ(q["APELIDO"].characterSet(), "UTF8");
}

TEST_F(DbTest, NumericValuesAreExact) {
  DataSet p(tr, "produtos", "PRODUTOS", "CODIGO", "GEN_PRODUTOS_ID");
  p.setSql("select * from PRODUTOS where codigo=:vcod");
  p.setParam("vcod", std::int64_t{0});
  p.open();
  p.insert();
  p["NOME"].setAsString("Parafuso");
  p["CUSTO"].setAsDecimal(*Decimal::parse("1234567890123456.78"));
  p["VALOR1"].setAsString("0,12345");  // rounded to the column's four places, ties to even
  p["ESTOQUE"].setAsDecimal(*Decimal::parse("0.1"));
  p.post();
  std::int64_t code = p["CODIGO"].asInt64();
  for (int i = 0; i < 9; ++i)
    execute(tr, "update produtos set estoque = estoque + :q where codigo = :c",
            {{"q", *Decimal::parse("0.1")}, {"c", code}});
  tr.commitRetaining();

  p.close();
  p.setParam("vcod", code);
  p.open();
  EXPECT_EQ(p["CUSTO"].asDecimal().raw(), 123456789012345678);
  EXPECT_EQ(p["CUSTO"].asDecimal().scale(), 2);
  EXPECT_EQ(p["VALOR1"].asDecimal(), *Decimal::parse("0.1234"));
  EXPECT_EQ(p["ESTOQUE"].asDecimal(), *Decimal::parse("1.000"));
  EXPECT_EQ(p["ESTOQUE"].asString(), "1");
}

TEST_F(DbTest, GeneratorFillsKeyOnDatasetInsertAndOnDirectInsert) {
  DataSet seq(tr, "seqvenda", "SEQVENDA", "CODIGO", "SEQVENDA");
  seq.setSql("select * from SEQVENDA order by codigo desc");
  seq.open();
  seq.insert();
  std::int64_t fromDataset = seq["CODIGO"].asInt64();
  EXPECT_GT(fromDataset, 0) << "the key is there before the post";
  seq["VENDA"].setAsInteger(7);
  seq.post();
  execute(tr, "insert into seqvenda (venda) values (1)");
  std::int64_t direct = toInt64(selectValue(tr, "select max(codigo) from seqvenda"));
  EXPECT_EQ(direct, fromDataset + 1);
}

// Values the generator gives may be taken already (a writer killed while
// holding inserts leaves it behind them): a post refused on its generated key
// takes the next values, but never changes a key that code set or read.
TEST_F(DbTest, APostRefusedOnItsGeneratedKeyTakesTheNextValueUnlessCodeTouchedTheKey) {
  struct Case {
    const char* what;
    std::function<void(DataSet&, std::int64_t generated)> touch;
    bool retried;
  } const cases[] = {
      {"untouched", [](DataSet&, std::int64_t) {}, true},
      {"set by code, to the very value (a restore)",
       [](DataSet& ds, std::int64_t generated) { ds["CODIGO"].setAsInteger(generated); }, false},
      {"read by code, which may have copied it", [](DataSet& ds, std::int64_t) { (void)ds["CODIGO"].asInt64(); },
       false},
  };
  DataSet marca(tr, "marca", "MARCA", "CODIGO", "GEN_MARCA_ID");
  marca.setSql("select * from MARCA");
  marca.open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The generator's next two values are taken.
    const std::int64_t next = toInt64(selectValue(tr, "select coalesce(max(codigo), 0) + 1 from marca"));
    selectValue(tr, "select gen_id(gen_marca_id, cast(:d as bigint) - gen_id(gen_marca_id, 0)) from rdb$database", {{"d", next - 1}});
    for (std::int64_t taken : {next, next + 1})
      execute(tr, "insert into marca (codigo, nome) values (:c, 'Perdida')", {{"c", taken}});
    std::int64_t seen = 0;
    marca.afterPost = [&](DataSet& ds) { seen = ds["CODIGO"].asInt64(); };
    marca.append();
    marca["NOME"].setAsString("Nova");
    c.touch(marca, next);
    if (!c.retried) {
      try {
        marca.post();
        FAIL() << "posted over a key taken";
      } catch (const DbError& e) {
        EXPECT_TRUE(e.isUniqueViolationOf("CODIGO")) << e.what();
      }
      EXPECT_EQ(marca.state(), DataSetState::Insert);
      marca.cancel();
      continue;
    }
    marca.post();
    EXPECT_EQ(marca["CODIGO"].asInt64(), next + 2);
    EXPECT_EQ(seen, next + 2) << "after the post the record shows the number it got";
    EXPECT_EQ(toText(selectValue(tr, "select nome from marca where codigo = :c", {{"c", next + 2}})), "Nova");
  }
  EXPECT_EQ(toInt64(selectValue(tr, "select count(*) from marca where nome = 'Nova'")), 1);
}

TEST_F(DbTest, CommitRetainingIsVisibleToAnotherAttachment) {
  Database other;
  openSecond(other);
  Statement sele(tr, "sele");
  sele.run("insert into marca (nome) values (:n)", {{"n", std::string("Tramontina")}});
  EXPECT_EQ(toInt64(selectValue(other.defaultTransaction(), "select count(*) from marca where nome = 'Tramontina'")), 1);
  sele.sql().setText("insert into marca (nome) values ('Sem commit')");
  sele.execQuery();
  EXPECT_EQ(toInt64(selectValue(other.defaultTransaction(), "select count(*) from marca where nome = 'Sem commit'")), 0);
}

TEST_F(DbTest, LockConflictIsRaisedAtOnceAndLeavesRowUnchanged) {
  execute(tr, "insert into marca (codigo, nome) values (1, 'Original')");
  tr.commitRetaining();
  execute(tr, "update marca set nome = 'Primeiro' where codigo = 1");  // not committed

  Database other;
  openSecond(other);
  DataSet m(other.defaultTransaction(), "marca", "MARCA", "CODIGO", "GEN_MARCA_ID");
  m.setSql("select * from marca where codigo = 1");
  m.open();
  m.edit();
  m["NOME"].setAsString("Segundo");
  try {
    m.post();
    FAIL() << "expected a lock conflict";
  } catch (const DbError& e) {
    EXPECT_TRUE(e.isLockConflict()) << e.what();
  }
  EXPECT_EQ(m.state(), DataSetState::Edit) << "the typed values are kept for another try";
  tr.rollback();
  EXPECT_EQ(toText(selectValue(other.defaultTransaction(), "select nome from marca where codigo = 1")), "Original");
}

// A row another attachment deleted is no lock to wait out: the edit has
// nowhere to go and is dropped, so a window that posts before closing closes.
TEST_F(DbTest, AnEditOfARowDeletedElsewhereIsDroppedWithTheReason) {
  execute(tr, "insert into marca (codigo, nome) values (1, 'Original')");
  tr.commitRetaining();
  DataSet m(tr, "marca", "MARCA", "CODIGO", "GEN_MARCA_ID");
  m.setSql("select * from marca where codigo = 1");
  m.open();
  Database other;
  openSecond(other);
  execute(other.defaultTransaction(), "delete from marca where codigo = 1");
  other.defaultTransaction().commit();
  tr.commitRetaining();
  m.edit();
  m["NOME"].setAsString("Segundo");
  EXPECT_THROW(m.post(), RecordGoneError);
  EXPECT_EQ(m.state(), DataSetState::Browse);
  EXPECT_NO_THROW(m.post()) << "nothing is left pending";
  EXPECT_EQ(toInt64(selectValue(tr, "select count(*) from marca")), 0);
}

TEST_F(DbTest, UniqueViolationIsRecognised) {
  execute(tr, "insert into marca (codigo, nome) values (5, 'A')");
  try {
    execute(tr, "insert into marca (codigo, nome) values (5, 'B')");
    FAIL();
  } catch (const DbError& e) {
    EXPECT_TRUE(e.isUniqueViolation()) << e.what();
    EXPECT_EQ(e.sqlCode(), -803);
  }
}

TEST_F(DbTest, CursorNavigationRecordNumberAndLocate) {
  for (const char* n : {"Alfa", "Beta", "Gama", "O'Neil"})
    execute(tr, "insert into marca (nome) values (:n)", {{"n", std::string(n)}});
  Query q(tr, "q");
  q.sql().add("select * from marca");
  q.sql().add("order by nome");
  q.open();
  EXPECT_FALSE(q.eof());
  EXPECT_EQ(q.recNo(), 1);
  int seen = 0;
  for (q.first(); !q.eof(); q.next()) ++seen;
  EXPECT_EQ(seen, 4);
  EXPECT_EQ(q.recordCount(), 4);
  q.setRecNo(3);
  EXPECT_EQ(q["NOME"].asString(), "Gama");
  q.reopen();
  q.setRecNo(3);  // returning to the same row after a reopen
  EXPECT_EQ(q["NOME"].asString(), "Gama");
  EXPECT_TRUE(q.locate("NOME", std::string("o'n"), {.caseInsensitive = true, .partialKey = true}));
  EXPECT_EQ(q.recNo(), 4);
  EXPECT_FALSE(q.locate("NOME", std::string("Zeta")));
  EXPECT_THROW(q["NOME"].setAsString("x"), DbError) << "a read query is not editable";
}

TEST_F(DbTest, NullsReadAsEmptyAndZeroAndJoinsNumberRepeatedNames) {
  execute(tr, "insert into marca (codigo) values (9)");
  execute(tr, "insert into produtos (codigo, marca, nome) values (1, 9, 'Martelo')");
  Query q(tr, "principal");
  q.setSql("select produtos.nome, marca.nome, marca.nome, produtos.custo from produtos, marca "
           "where produtos.marca = marca.codigo");
  q.open();
  EXPECT_EQ(q["NOME"].asString(), "Martelo");
  EXPECT_TRUE(q["NOME1"].isNull());
  EXPECT_EQ(q["NOME1"].asString(), "");
  EXPECT_NE(q.findField("NOME2"), nullptr);
  EXPECT_EQ(q["CUSTO"].asDecimal(), Decimal());
  EXPECT_EQ(q["CUSTO"].asInteger(), 0);
}

// Each row reads its own text, blob and amount whatever the row before held:
// longer, shorter, empty, negative or null.
TEST_F(DbTest, ValuesReadRowAfterRowAreEachRowsOwn) {
  struct Row {
    const char* text;
    const char* blob;
    const char* amount;  // numeric(15,2)
  };
  const std::vector<Row> rows = {
      {"uma descrição longa de produto, bem longa", "nota longa de várias palavras", "1234567.89"},
      {"curta", "n", "-0.05"},
      {nullptr, nullptr, nullptr},
      {"", "", "0"},
      {"média", "outra nota, longa o bastante", "12.5"},
      {"mais uma", "fim", "-3.25"},
  };
  std::string select;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto lit = [](const char* t) { return t ? "'" + std::string(t) + "'" : std::string("null"); };
    select += (i ? " union all " : "") + std::string("select ") + std::to_string(i) + " n, cast(" +
              lit(rows[i].text) + " as varchar(60)) t, cast(" + lit(rows[i].blob) + " as blob sub_type text) b, cast(" +
              (rows[i].amount ? rows[i].amount : "null") + " as numeric(15,2)) v from rdb$database";
  }
  Query q(tr, "qtextos");
  q.setSql(select + " order by 1");
  q.open();
  for (const Row& row : rows) {
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.fieldByName("T").isNull(), row.text == nullptr);
    EXPECT_EQ(q.fieldByName("T").asString(), row.text ? row.text : "");
    EXPECT_EQ(q.fieldByName("B").asString(), row.blob ? row.blob : "");
    EXPECT_EQ(q.fieldByName("V").isNull(), row.amount == nullptr);
    EXPECT_EQ(q.fieldByName("V").asDecimal(), row.amount ? *Decimal::parse(row.amount) : Decimal());
    q.next();
  }
  EXPECT_TRUE(q.eof());
}

// A column is found by its name in any case, whatever text asks for it: the
// same buffer holding another name, a name of the same length that is no
// column, and the columns of the statement open now, not of the last one.
TEST_F(DbTest, AColumnIsFoundByNameWhateverTextAsks) {
  execute(tr, "insert into produtos (codigo, nome, custo) values (1, 'Martelo', 10)");
  Query q(tr, "principal");
  q.setSql("select codigo, nome, custo from produtos");
  q.open();
  char asked[16];
  const auto find = [&](const char* name) {
    std::strcpy(asked, name);
    return q.findField(std::string_view(asked));
  };
  struct Case {
    const char* name;
    const char* value;  // nullptr: no such column
  } cases[] = {{"NOME", "Martelo"}, {"CUST", nullptr}, {"nome", "Martelo"}, {"NOME", "Martelo"}, {"CODIGO", "1"},
               {"Nome", "Martelo"}, {"NOMEX", nullptr}, {"CUSTO", "10"},    {"NOME", "Martelo"}, {"", nullptr}};
  for (int round = 0; round < 2; ++round)
    for (const Case& c : cases) {
      const Field* f = find(c.name);
      if (!c.value) {
        EXPECT_EQ(f, nullptr) << c.name;
        continue;
      }
      ASSERT_NE(f, nullptr) << c.name;
      EXPECT_EQ(f->asString(), c.value) << c.name;
    }
  q.close();
  q.setSql("select codigo as nome from produtos");
  q.open();
  ASSERT_NE(find("NOME"), nullptr);
  EXPECT_EQ(find("NOME")->asInt64(), 1);
  EXPECT_EQ(find("CUSTO"), nullptr);
  EXPECT_EQ(find("CODIGO"), nullptr);
}

// A query's parameters are those of its text now: the same text set again
// keeps their values, another text has its own, and the first text back
// starts without values.
TEST_F(DbTest, AQueryHasTheParametersOfItsTextNow) {
  execute(tr, "insert into marca (codigo, nome) values (7, 'Bosch')");
  const char* byCode = "select nome from marca where codigo = :c";
  Query q(tr, "principal");
  q.setSql(byCode);
  q.paramByName("c").setAsInteger(7);
  q.open();
  EXPECT_EQ(q["NOME"].asString(), "Bosch");
  q.setSql(byCode);
  q.open();
  EXPECT_EQ(q["NOME"].asString(), "Bosch");
  q.setSql("select codigo as nome from marca where nome = :n");
  EXPECT_THROW(q.paramByName("c"), DbError);
  q.paramByName("n").setAsString("Bosch");
  q.open();
  EXPECT_EQ(q["NOME"].asString(), "7");
  q.setSql(byCode);
  EXPECT_THROW(q.paramByName("n"), DbError);
  EXPECT_TRUE(isNull(q.paramByName("c").value()));
  q.open();
  EXPECT_TRUE(q.isEmpty());
}

// A query given another text describes the columns of the new one, however
// much of the old it reads like: the same names and count from another
// table, with other types, sizes or scales, or in other places. A text of
// the very same columns (another order) reads its own rows.
TEST_F(DbTest, ANewTextGetsFieldsThatDescribeItsOwnColumns) {
  execute(tr, "insert into marca (codigo, nome) values (7, 'Bosch')");
  execute(tr, "insert into produtos (codigo, nome, custo) values (1, 'Serrote', 12.5)");
  execute(tr, "insert into produtos (codigo, nome, custo) values (2, 'Alicate', 3)");
  struct Expect {
    const char* field;
    FieldType type;
    int size;  // characters of a text, else 0
    int scale;
    const char* relation;
    int index;
    const char* value;  // on the first row
  };
  struct Case {
    const char* second;
    Expect expect;
  } cases[] = {
      {"select codigo, nome, custo from produtos order by codigo desc",
       {"NOME", FieldType::Text, 50, 0, "PRODUTOS", 1, "Alicate"}},
      {"select p.codigo, m.nome, p.custo from produtos p join marca m on m.codigo = 7 order by p.codigo",
       {"NOME", FieldType::Text, 50, 0, "MARCA", 1, "Bosch"}},
      {"select nome as codigo, codigo as nome, custo from produtos order by codigo",
       {"CODIGO", FieldType::Text, 50, 0, "PRODUTOS", 0, "Alicate"}},
      {"select codigo, cast(substring(nome from 1 for 5) as varchar(5)) as nome, custo from produtos order by codigo",
       {"NOME", FieldType::Text, 5, 0, "", 1, "Serro"}},
      {"select nome, codigo, custo from produtos order by codigo",
       {"NOME", FieldType::Text, 50, 0, "PRODUTOS", 0, "Serrote"}},
      {"select codigo, nome, cast(custo as numeric(18, 4)) as custo from produtos order by codigo",
       {"CUSTO", FieldType::Numeric, 0, 4, "", 2, "12,5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second);
    Query q(tr, "principal");
    q.setSql("select codigo, nome, custo from produtos order by codigo");
    q.open();
    ASSERT_EQ(q["NOME"].asString(), "Serrote");
    for (const bool reopened : {false, true}) {
      // The text replaced on an open query, or on one closed first.
      if (reopened) q.close();
      q.setSql(c.second);
      q.open();
      const Expect& e = c.expect;
      ASSERT_EQ(q.fieldCount(), 3);
      const Field& f = q.fieldByName(e.field);
      EXPECT_EQ(f.dataType(), e.type);
      if (e.size) {
        EXPECT_EQ(f.size(), e.size);
      }
      EXPECT_EQ(f.scale(), e.scale);
      EXPECT_EQ(f.relation(), e.relation);
      EXPECT_EQ(f.index(), e.index);
      EXPECT_EQ(f.asString(), e.value);
      EXPECT_EQ(q.fields()[static_cast<size_t>(e.index)].get(), &f);
      q.setSql("select codigo, nome, custo from produtos order by codigo");
      q.open();
      EXPECT_EQ(q["NOME"].asString(), "Serrote");
      EXPECT_EQ(q["NOME"].relation(), "PRODUTOS");
      EXPECT_EQ(q["CUSTO"].scale(), 2);
    }
  }
}

// A statement run again with the same text takes only the values given this
// time: a parameter left out goes as null, not as the last run's value.
TEST_F(DbTest, AStatementRunAgainSendsOnlyTheValuesGivenThisTime) {
  Statement sele(tr, "sele");
  const char* insert = "insert into marca (codigo, nome) values (:c, :n)";
  sele.run(insert, {{"c", std::int64_t{1}}, {"n", std::string("Bosch")}});
  sele.run(insert, {{"c", std::int64_t{2}}});
  sele.run("update marca set nome = :n where codigo = :c", {{"c", std::int64_t{1}}, {"n", std::string("Makita")}});
  sele.run(insert, {{"c", std::int64_t{3}}, {"n", std::string("Vonder")}});
  sele.run(insert, {{"c", std::int64_t{4}}});
  for (const auto& [codigo, nome] : std::vector<std::pair<std::int64_t, const char*>>{
           {1, "Makita"}, {2, nullptr}, {3, "Vonder"}, {4, nullptr}}) {
    SCOPED_TRACE(codigo);
    const Value v = selectValue(tr, "select nome from marca where codigo = :c", {{"c", codigo}});
    if (nome) {
      EXPECT_EQ(toText(v), nome);
    } else {
      EXPECT_TRUE(isNull(v));
    }
  }
}

TEST_F(DbTest, EditWritesOnlyChangedColumnsAndDeleteRemovesTheRow) {
  execute(tr, "insert into produtos (codigo, nome, custo) values (1, 'Serrote', 10)");
  tr.commitRetaining();
  DataSet p(tr, "produtos", "PRODUTOS", "CODIGO", "GEN_PRODUTOS_ID");
  p.setSql("select * from produtos where codigo = 1");
  p.open();

  // Another workstation changes the cost meanwhile; our edit of the name keeps it.
  Database other;
  openSecond(other);
  execute(other.defaultTransaction(), "update produtos set custo = 12 where codigo = 1");
  other.defaultTransaction().commitRetaining();

  p.edit();
  p["NOME"].setAsString("Serrote 24\"");
  p.post();
  EXPECT_EQ(toText(selectValue(tr, "select nome || '/' || custo from produtos where codigo = 1")),
            "Serrote 24\"/12.00");
  p.remove();
  EXPECT_TRUE(p.isEmpty());
  EXPECT_EQ(toInt64(selectValue(tr, "select count(*) from produtos")), 0);
}

TEST_F(DbTest, FullCommitClosesOpenQueries) {
  Query q(tr, "q");
  q.setSql("select * from marca");
  q.open();
  tr.commit();
  EXPECT_FALSE(q.active());
  q.open();  // a new context starts on demand
  EXPECT_TRUE(q.active());
}

TEST_F(DbTest, FailedCommitKeepsNothingHalfWritten) {
  Statement sele(tr, "sele");
  tr.failNextCommit();
  EXPECT_THROW(sele.run("insert into marca (nome) values ('x')"), DbError);
  tr.rollback();
  EXPECT_EQ(toInt64(selectValue(tr, "select count(*) from marca")), 0);
}

// A bound text fits its slot (32,765 bytes behind a 16-bit length) or is
// refused before any byte is copied: never cut, never written past the slot.
// Accented letters take two bytes. Run under the sanitizer preset too.
TEST_F(DbTest, BoundTextLongerThanItsSlotIsRefusedBeforeAnyCopy) {
  for (std::size_t length : {32764u, 32765u, 32766u, 32767u, 100000u}) {
    for (const std::string letter : {"a", "á"}) {
      std::string text;
      while (text.size() + letter.size() <= length) text += letter;
      SCOPED_TRACE(std::to_string(text.size()) + " bytes of " + letter);
      const char* sql = "select octet_length(cast(:t as varchar(32765) character set octets)) from rdb$database";
      if (text.size() <= 32765) {
        EXPECT_EQ(toInt64(selectValue(tr, sql, {{"t", text}})), static_cast<std::int64_t>(text.size()));
        continue;
      }
      try {
        selectValue(tr, sql, {{"t", text}});
        ADD_FAILURE() << "accepted";
      } catch (const DbError& e) {
        EXPECT_NE(dynamic_cast<const TextTooLongError*>(&e), nullptr) << e.what();
        EXPECT_TRUE(e.isValueTooLarge());
      }
      EXPECT_EQ(toInt64(selectValue(tr, sql, {{"t", std::string("ok")}})), 2) << "the statement still works";
    }
  }
}

// A refused open gives the query its earlier statement, values and row back.
TEST_F(DbTest, AFailedOpenReplacingLeavesTheQueryAsItWas) {
  execute(tr, "insert into marca (codigo, nome) values (1, 'Alfa')");
  execute(tr, "insert into marca (codigo, nome) values (2, 'Beta')");
  Query q(tr, "shared");
  openReplacing(q, "select codigo from marca where codigo >= :c order by codigo", {{"c", std::int64_t{1}}});
  q.next();
  ASSERT_EQ(q.fieldByName("CODIGO").asInt64(), 2);
  EXPECT_THROW(openReplacing(q, "select codigo from marca where codigo = cast(:c as integer)",
                             {{"c", std::string("não é número")}}),
               DbError);
  ASSERT_TRUE(q.active());
  EXPECT_EQ(q.fieldByName("CODIGO").asInt64(), 2) << "on the row it stood";
  q.reopen();
  EXPECT_EQ(q.recordCount(), 2) << "the earlier statement and value";
}

}  // namespace
}  // namespace lumenar::db
