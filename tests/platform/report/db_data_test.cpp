// A report over a real query: rows in the order the query gives them, a data
// source re-pointed before the run, and a handler writing to the database
// while the report prints, as the finance layouts do.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/datasource.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/report/report.h"
#include "tests/support/test_db.h"

namespace lumenar::report {
namespace {

class DbReport : public ::testing::Test {
 protected:
  test::TestDatabase file;
  db::Database database{"TVKTAB"};

  void SetUp() override {
    database.setDatabaseName(file.path());
    database.open();
    for (const char* name : {"Tramontina", "Vonder", "Açoforte"})
      db::execute(database.defaultTransaction(), "insert into marca (codigo, nome) values (gen_id(gen_marca_id, 1), :n)",
                  {{"n", std::string(name)}});
  }

  static Layout brands() {
    Layout l;
    l.dataSource = "marcas";
    l.body.details.push_back(makeBand(BandKind::Detail, "det", 16, {makeField("nome", {0, 0, 200, 14}, "NOME")}));
    Element count = makeSum("qtd", {0, 0, 50, 14}, {});
    count.function = SumFunction::Count;
    l.summaries.push_back(makeBand(BandKind::Summary, "resumo", 16, {count}));
    return l;
  }
};

TEST_F(DbReport, ListsTheQueryAndWritesWhilePrinting) {
  db::Transaction& tr = database.defaultTransaction();
  db::Query q(tr, "qmarca");
  q.setSql("select codigo, nome from marca order by nome");
  q.open();
  db::DataSource source("dmarca", &q);
  DbData data(source);
  db::Statement sele(tr, "sele");

  Report r(brands());
  r.setData("marcas", data);
  r.onBeforePrint("det", [&](PrintEvent& ev) {
    sele.run("update marca set nome = nome || ' *' where codigo = :c", {{"c", ev.value("CODIGO")}});
  });
  const PageModel m = r.run();
  EXPECT_EQ(m.texts("det", "nome"), (std::vector<std::string>{"Açoforte", "Tramontina", "Vonder"}));
  EXPECT_EQ(m.texts("resumo", "qtd"), std::vector<std::string>{"3"});
  EXPECT_EQ(db::toText(db::selectValue(tr, "select count(*) from marca where nome like '% *'")), "3");
}

// Fields are looked up once per run, yet each record shows what its element
// is bound to at that moment: a handler may rebind an element, or give a
// header's query another select whose columns stand in another order.
TEST_F(DbReport, FieldsFollowBindingsChangedWhilePrinting) {
  db::Transaction& tr = database.defaultTransaction();
  db::Query q(tr, "qmarca");
  q.setSql("select codigo, nome from marca order by nome");
  q.open();
  db::Query header(tr, "qcab");
  header.setSql("select 'primeiro' a, 'segundo' b from rdb$database");
  header.open();
  DbData data(q), headerData(header);

  Layout l = brands();
  l.body.details[0].elements.push_back(makeField("cab", {210, 0, 100, 14}, "B"));
  l.body.details[0].elements.back().dataSource = "cab";
  Report r(std::move(l));
  r.setData("marcas", data);
  r.setData("cab", headerData);
  r.onBeforePrint("det", [&](PrintEvent& ev) {
    if (ev.recNo == 2) ev.report.element("nome").field = "CODIGO";
    if (ev.recNo == 3) {
      header.close();
      header.setSql("select 'terceiro' b, 'quarto' a from rdb$database");
      header.open();
    }
  });
  const PageModel m = r.run();
  EXPECT_EQ(m.texts("det", "nome")[0], "Açoforte");
  EXPECT_EQ(m.texts("det", "nome")[1], db::toText(db::selectValue(tr, "select codigo from marca where nome = 'Tramontina'")));
  EXPECT_EQ(m.texts("det", "cab"), (std::vector<std::string>{"segundo", "segundo", "terceiro"}));
}

// A name a handler reads on every record is found once, and found again
// when the query was given another select (its columns in another order, or
// without it); names are read whatever their case.
TEST_F(DbReport, AFieldReadByNameFollowsTheQuerysSelect) {
  db::Query q(database.defaultTransaction(), "qcab");
  DbData data(q);
  struct Step {
    const char* select;
    std::vector<std::pair<const char*, const char*>> reads;  // name, text ("(nenhum)": no such field)
  };
  const Step steps[] = {
      {"select 'primeiro' a, 'segundo' b from rdb$database", {{"B", "segundo"}, {"b", "segundo"}}},
      {"select 'terceiro' b, 'quarto' a from rdb$database", {{"B", "terceiro"}, {"b", "terceiro"}, {"A", "quarto"}}},
      {"select 'quinto' c from rdb$database", {{"B", "(nenhum)"}, {"C", "quinto"}}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.select);
    q.close();
    q.setSql(step.select);
    q.open();
    for (const auto& [name, text] : step.reads) {
      const db::Value* v = data.find(name);
      EXPECT_EQ(v ? db::toText(*v) : std::string("(nenhum)"), text) << name;
    }
  }
}

// A handler reads its fields by name on every row, mostly in the same order:
// read in that order, in others, one name twice, on row after row, each name
// gives its own field on the current row.
TEST_F(DbReport, FieldsReadByNameInAnyOrderGiveTheirOwnOnEachRow) {
  db::Query q(database.defaultTransaction(), "qordem");
  q.setSql("select codigo, nome, codigo * 10 dez, 'x' || nome xnome from marca order by codigo");
  q.open();
  DbData data(q);
  const std::vector<std::vector<const char*>> orders = {
      {"CODIGO", "NOME", "DEZ", "XNOME"}, {"CODIGO", "NOME", "DEZ", "XNOME"}, {"XNOME", "DEZ", "NOME", "CODIGO"},
      {"NOME", "XNOME"},                  {"DEZ", "DEZ", "CODIGO"},           {"CODIGO", "NOME", "DEZ", "XNOME"},
  };
  int rows = 0;
  for (; !q.eof(); q.next(), ++rows) {
    const std::int64_t codigo = q.fieldByName("CODIGO").asInt64();
    const std::string nome = q.fieldByName("NOME").asString();
    const std::map<std::string, std::string> want = {
        {"CODIGO", std::to_string(codigo)}, {"NOME", nome}, {"DEZ", std::to_string(codigo * 10)}, {"XNOME", "x" + nome}};
    for (const auto& order : orders)
      for (const char* name : order) {
        const db::Value* v = data.find(name);
        ASSERT_NE(v, nullptr) << name;
        EXPECT_EQ(db::toText(*v), want.at(name)) << name << " row " << rows;
      }
  }
  EXPECT_EQ(rows, 3);
}

// The same report printed again after its query changed: each print reads
// the fields the query has then, wherever they now stand, also when the
// source points at another query or a name is gone.
TEST_F(DbReport, APrintAgainReadsTheFieldsTheQueryHasNow) {
  db::Transaction& tr = database.defaultTransaction();
  db::Query q(tr, "qmarca"), other(tr, "qoutra");
  q.setSql("select codigo, nome from marca order by nome");
  q.open();
  db::DataSource source("dmarca", &q);
  DbData data(source);
  Layout l = brands();
  l.body.details[0].elements.push_back(makeField("cod", {210, 0, 50, 14}, "CODIGO"));
  Report r(std::move(l));
  r.setData("marcas", data);
  std::vector<std::string> read;  // what a handler reads by name
  r.onBeforePrint("det", [&](PrintEvent& ev) { read.push_back(db::toText(ev.value("NOME"))); });
  const auto codigo = [&](const char* nome) {
    return db::toText(db::selectValue(tr, "select codigo from marca where nome = '" + std::string(nome) + "'"));
  };
  const std::vector<std::string> names = {"Açoforte", "Tramontina", "Vonder"};
  struct Step {
    const char* name;
    std::function<void()> change;  // between the prints
  };
  const Step steps[] = {
      {"nothing changed", [] {}},
      {"another query, its columns in another order",
       [&] {
         other.setSql("select nome, 'y' extra, codigo from marca order by nome");
         other.open();
         source.setDataSet(&other);
       }},
      {"back to the first one",
       [&] {
         q.close();
         q.setSql("select codigo, nome from marca order by nome");
         q.open();
         source.setDataSet(&q);
       }},
      {"the same select again", [&] { q.close(); q.open(); }},
      {"its columns in another order",
       [&] {
         q.close();
         q.setSql("select nome, codigo from marca order by nome");
         q.open();
       }},
      {"a column more in front",
       [&] {
         q.close();
         q.setSql("select 'x' extra, codigo, 1 um, nome from marca order by nome");
         q.open();
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    read.clear();
    const PageModel m = r.run();
    EXPECT_EQ(m.texts("det", "nome"), names);
    EXPECT_EQ(m.texts("det", "cod"),
              (std::vector<std::string>{codigo("Açoforte"), codigo("Tramontina"), codigo("Vonder")}));
    EXPECT_EQ(read, names);
  }
  // A name the query no longer has is told, not read from another field.
  q.close();
  q.setSql("select codigo, nome || '' outro from marca order by nome");
  q.open();
  EXPECT_THROW(r.run(), ReportError);
  EXPECT_EQ(data.find("NOME"), nullptr);
}

// A source bound again while the report prints is read from then on.
TEST_F(DbReport, ASourceBoundAgainWhilePrintingIsReadFromThen) {
  db::Transaction& tr = database.defaultTransaction();
  db::Query q(tr, "qmarca");
  q.setSql("select codigo, nome from marca order by nome");
  q.open();
  db::Query first(tr, "qum"), second(tr, "qdois");
  first.setSql("select 'primeiro' b from rdb$database");
  first.open();
  second.setSql("select 'segundo' b from rdb$database");
  second.open();
  DbData data(q), firstData(first), secondData(second);
  Layout l = brands();
  l.body.details[0].elements.push_back(makeField("cab", {210, 0, 100, 14}, "B"));
  l.body.details[0].elements.back().dataSource = "cab";
  Report r(std::move(l));
  r.setData("marcas", data);
  r.setData("cab", firstData);
  r.onBeforePrint("det", [&](PrintEvent& ev) {
    if (ev.recNo == 2) ev.report.setData("cab", secondData);
  });
  const PageModel m = r.run();
  EXPECT_EQ(m.texts("det", "cab"), (std::vector<std::string>{"primeiro", "segundo", "segundo"}));
}

TEST_F(DbReport, AClosedQueryPrintsNoRows) {
  db::Query q(database.defaultTransaction(), "qmarca");
  q.setSql("select codigo, nome from marca");
  DbData data(q);
  Report r(brands());
  r.setData("marcas", data);
  const PageModel m = r.run();
  EXPECT_TRUE(m.printsOf("det").empty());
  EXPECT_EQ(m.texts("resumo", "qtd"), std::vector<std::string>{"0"});
}

}  // namespace
}  // namespace lumenar::report
