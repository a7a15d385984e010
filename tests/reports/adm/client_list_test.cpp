// The "Clientes" listing as the user runs it: filters, orderings, which rows
// print, the tallies at its end and the mailing marks it leaves.
//
// Clients (status, city, state, type, seller), November receivables
// (company/seller of the sale):
//   100 "Cliente D'Avila"  A Sant'Ana   SP 51 2  500 (1/2) + 200 (2/4); 999 in October
//   101 "Maria 50% Silva"  A Vitória    ES  - 4  150 (1/4)
//   102 "Pedro Pau"        R Pau d'Alho PE 51 2   80 (1/2)
//   103 "Rita Negativa"    N Pau d'Alho PE  - -   40 (2/2)
//   104 "Ivo Inativo"      I Sant'Ana   SP  - -   60 (1/4)
//   105 "Xavier X"         X Sant'Ana   SP  - -   30 (1/2)
//   106 "Devolve Só"       A Pau d'Alho PE  - -  -70 (1/2), returns only
//   107 "Zé Sem Compra"    A Pau d'Alho PE  - -  nothing
#include "platform/db/database.h"
#include "platform/db/lock_retry.h"
#include "platform/db/statement.h"
#include "platform/forms/scripted_dialogs.h"
#include "platform/report/export.h"
#include "reports/panels/client_list.h"
#include "reports/panels/filters.h"
#include "tests/reports/adm/admin_window_fixture.h"

namespace lumenar::reports::test {
namespace client_list_test {

using Codes = Strings;

class ClientListTest : public AdminWindowTest {
 protected:
  ClientListPanel& panel() { return *window->clientList; }

  void SetUp() override {
    AdminWindowTest::SetUp();
    exec("insert into cancelamotivo (codigo, tipo, nome) values (42, 'Cid', 'Pau d''Alho')");
    exec("delete from clientes where codigo in (100, 101)");
    const std::tuple<int, const char*, const char*, const char*, const char*, const char*, int, int> clients[] = {
        {100, "Cliente D'Avila", "Loja DA", "A", "Sant'Ana", "SP", 51, 2},
        {101, "Maria 50% Silva", "Bazar Maria", "A", "Vitória", "ES", 0, 4},
        {102, "Pedro Pau", "Armazém Pedro", "R", "Pau d'Alho", "PE", 51, 2},
        {103, "Rita Negativa", "Casa Rita", "N", "Pau d'Alho", "PE", 0, 0},
        {104, "Ivo Inativo", "Empório Ivo", "I", "Sant'Ana", "SP", 0, 0},
        {105, "Xavier X", "Xis", "X", "Sant'Ana", "SP", 0, 0},
        {106, "Devolve Só", "Devoluções", "A", "Pau d'Alho", "PE", 0, 0},
        {107, "Zé Sem Compra", "Zeca", "A", "Pau d'Alho", "PE", 0, 0}};
    for (const auto& [code, name, trade, status, city, uf, kind, seller] : clients)
      exec("insert into clientes (codigo, nome, fantasia, bloqueio, cidade, estado, tipo, vendedor, fone, cadastro) "
           "values (:c, :n, :f, :b, :ci, :uf, :t, :v, '81 3000-0000', '2024-01-10')",
           {{"c", std::int64_t{code}}, {"n", std::string(name)}, {"f", std::string(trade)}, {"b", std::string(status)},
            {"ci", std::string(city)}, {"uf", std::string(uf)}, {"t", kind ? db::Value{std::int64_t{kind}} : db::Value{}},
            {"v", seller ? db::Value{std::int64_t{seller}} : db::Value{}}});
    const std::tuple<int, int, const char*, const char*, int, int> receivables[] = {
        {1, 100, "2026-11-05", "500", 1, 2}, {2, 100, "2026-11-20", "200", 2, 4}, {3, 100, "2026-10-01", "999", 1, 2},
        {4, 101, "2026-11-10", "150", 1, 4}, {5, 102, "2026-11-01", "80", 1, 2},  {6, 103, "2026-11-30", "40", 2, 2},
        {7, 104, "2026-11-12", "60", 1, 4},  {8, 105, "2026-11-13", "30", 1, 2},  {9, 106, "2026-11-14", "-70", 1, 2}};
    for (const auto& [code, client, issued, value, company, seller] : receivables)
      exec("insert into contarec (codigo, codcli, emissao, valor, empresa, vendedor) values (:c, :cl, :e, :v, :emp, :vd)",
           {{"c", std::int64_t{code}}, {"cl", std::int64_t{client}}, {"e", std::string(issued)},
            {"v", db::toDecimal(db::Value{std::string(value)}, 2)}, {"emp", std::int64_t{company}},
            {"vd", std::int64_t{seller}}});
    conexao.IB_TVKTAB.commitRetaining();
  }

  // Opens the panel from the menu for November, lets the test set its
  // filters and prints; gives the previews shown.
  std::vector<report::PageModel> print(const std::function<void(ClientListPanel&)>& filters = {}) {
    return shownBy([&] {
      ASSERT_TRUE(window->item("Clientes1")->userClick());
      ClientListPanel& p = panel();
      p.dtclii.setDate(makeDate(2026, 11, 1));
      p.dtclif.setDate(makeDate(2026, 11, 30));
      if (filters) filters(p);
      ASSERT_TRUE(p.btimpcli.userClick());
    });
  }
  report::PageModel printed(const std::function<void(ClientListPanel&)>& filters = {}) {
    const auto shown = print(filters);
    EXPECT_EQ(shown.size(), 1u);
    return shown.empty() ? report::PageModel{} : shown.front();
  }
  static void everyStatus(ClientListPanel& p) {
    for (forms::CheckBox* c : {&p.opml1, &p.opml2, &p.opml3, &p.opml4}) c->setChecked(true);
  }
  // Every status, every row, by code; no state, the seller of the sale.
  static void allRows(ClientListPanel& p) {
    everyStatus(p);
    p.opcli5.setChecked(true);
    p.opordem.setText("1-Código");
    p.edestado.setText("");
    p.vdop2.setChecked(true);
  }
  // The summary's cells: not served, served, listed, all, sum.
  static Strings tallies(const report::PageModel& m) {
    Strings out;
    for (const char* cell : {"semvenda", "comvenda", "listados", "todos", "totvalor"})
      for (const std::string& t : m.texts("bdtotclie3", cell)) out.push_back(t);
    return out;
  }
  std::map<std::int64_t, std::string> marks() {
    std::map<std::int64_t, std::string> out;
    for (const auto& row : fetch("select codigo, coalesce(etiq, '-') etiq from clientes where codigo>0", {}))
      out[std::stoll(row.at("CODIGO"))] = row.at("ETIQ");
    return out;
  }
};

TEST_F(ClientListTest, FiltersChooseTheClientsAndWhatTheirTotalsCount) {
  struct Case {
    const char* name;
    std::function<void(ClientListPanel&)> set;
    Codes codes;
    Strings values;  // empty: not checked
  } cases[] = {
      {"none", {}, {"100", "101", "102", "103", "104", "105", "106", "107"},
       {"700,00", "150,00", "80,00", "40,00", "60,00", "30,00", "-70,00", "0,00"}},
      {"company of the sale", [](ClientListPanel& p) { p.dbempadmcli.userSelectText("Bela Vista Tintas"); },
       {"100", "101", "102", "103", "104", "105", "106", "107"},
       {"200,00", "0,00", "0,00", "40,00", "0,00", "0,00", "0,00", "0,00"}},
      {"seller of the sale", [](ClientListPanel& p) { p.clicola.userSelectText("Davi Quitado"); },
       {"100", "101", "102", "103", "104", "105", "106", "107"},
       {"200,00", "150,00", "0,00", "0,00", "60,00", "0,00", "0,00", "0,00"}},
      {"seller of the client",
       [](ClientListPanel& p) {
         p.clicola.userSelectText("Beto Vendas");
         p.vdop1.setChecked(true);
       },
       {"100", "102"}, {"700,00", "80,00"}},
      {"client type", [](ClientListPanel& p) { p.dbtipocli.userSelectText("Atacado"); }, {"100", "102"}, {}},
      {"city with a quote", [](ClientListPanel& p) { p.dbcida.userSelectText("Pau d'Alho"); },
       {"102", "103", "106", "107"}, {}},
      {"state without city", [](ClientListPanel& p) { p.edestado.setText("SP"); }, {"100", "104", "105"}, {}},
      {"two statuses",
       [](ClientListPanel& p) {
         p.opml1.setChecked(false);
         p.opml3.setChecked(false);
       },
       {"102", "104", "105"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const report::PageModel m = printed([&](ClientListPanel& p) {
      allRows(p);
      if (c.set) c.set(p);
    });
    EXPECT_EQ(m.texts("bdclie3", "codigo"), c.codes);
    if (!c.values.empty()) {
      EXPECT_EQ(m.texts("bdclie3", "valor"), c.values);
    }
  }
}

// Each run lays the layout out afresh: the second run's tallies start from 0.
TEST_F(ClientListTest, OrderingsAndTheNameCell) {
  struct Case {
    const char* ordering;
    Codes codes;
    const char* firstName;
  } cases[] = {
      {"1-Código", {"100", "101", "102", "103", "104", "105", "106", "107"}, "Cliente D'Avila"},
      {"2-Alfabética", {"100", "106", "104", "101", "102", "103", "105", "107"}, "Cliente D'Avila"},
      {"3-Fantasia", {"102", "101", "103", "106", "104", "100", "105", "107"}, "Armazém Pedro"},
      {"4-Valor Crescente", {"106", "107", "105", "103", "104", "102", "101", "100"}, "Devolve Só"},
      {"5-Valor Decrescente", {"100", "101", "102", "104", "103", "105", "107", "106"}, "Cliente D'Avila"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ordering);
    const report::PageModel m = printed([&](ClientListPanel& p) {
      allRows(p);
      p.opordem.setText(c.ordering);
    });
    EXPECT_EQ(m.texts("bdclie3", "codigo"), c.codes);
    const Strings names = m.texts("bdclie3", "nome");
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), c.firstName);
    EXPECT_EQ(tallies(m), (Strings{"2    25,00%", "6    75,00%", "8", "8", "990,00"}));
  }
}

// A client with returns only prints under "com vendas" and counts as not
// served; shares are of every client read, printed or not.
TEST_F(ClientListTest, RowsPrintedAndTheTalliesOfEveryClientRead) {
  struct Case {
    const char* name;
    forms::RadioButton ClientListPanel::*option;
    Codes codes;
    Strings tallies;
  } cases[] = {
      {"com vendas", &ClientListPanel::opcli4, {"100", "101", "102", "103", "104", "105", "106"},
       {"2    25,00%", "6    75,00%", "7", "8", "990,00"}},
      {"sem vendas", &ClientListPanel::opcli3, {"106", "107"}, {"2    25,00%", "6    75,00%", "2", "8", "-70,00"}},
      {"todos", &ClientListPanel::opcli5, {"100", "101", "102", "103", "104", "105", "106", "107"},
       {"2    25,00%", "6    75,00%", "8", "8", "990,00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const report::PageModel m = printed([&](ClientListPanel& p) {
      everyStatus(p);
      p.opordem.setText("1-Código");
      (p.*c.option).setChecked(true);
    });
    EXPECT_EQ(m.texts("bdclie3", "codigo"), c.codes);
    EXPECT_EQ(tallies(m), c.tallies);
    if (std::string(c.name) == "com vendas") matchesReference(m, "admcliente3");
  }
  const std::string served = text(
      "select count(*) from (select c.codigo from clientes c join contarec r on r.codcli=c.codigo where c.codigo>0 and "
      "r.emissao between '2026-11-01' and '2026-11-30' group by c.codigo having sum(r.valor)>0)");
  EXPECT_EQ(served, "6") << "the served count, independently";
}

// With no status ticked only status X clients qualify; none of them in the
// city leaves an empty report with zero tallies and no division.
TEST_F(ClientListTest, NoStatusListsOnlyXClientsAndAnEmptyReportShowsZeroShares) {
  const auto noStatus = [](ClientListPanel& p) {
    for (forms::CheckBox* s : {&p.opml1, &p.opml2, &p.opml3, &p.opml4}) s->setChecked(false);
    p.opcli5.setChecked(true);
  };
  EXPECT_EQ(printed(noStatus).texts("bdclie3", "codigo"), Codes{"105"});
  const report::PageModel empty = printed([&](ClientListPanel& p) {
    noStatus(p);
    p.dbcida.userSelectText("Pau d'Alho");
  });
  EXPECT_TRUE(empty.texts("bdclie3", "codigo").empty());
  EXPECT_EQ(tallies(empty), (Strings{"0    0,00%", "0    0,00%", "0", "0", "0,00"}));
}

TEST_F(ClientListTest, TitleNamesTheSellerCompanyAndPeriod) {
  const report::PageModel m = printed([](ClientListPanel& p) {
    p.clicola.userSelectText("Davi Quitado");
    p.dbempadmcli.userSelectText("Bela Vista Tintas");
  });
  EXPECT_EQ(pageTexts(m, "titulo"), Strings{"Vendas de Clientes Davi Quitado Bela Vista Tintas 01/11/2026 a 30/11/2026"});
  EXPECT_EQ(m.texts("bdclie3", "codigo"), Codes{"100"}) << "Ativos with sales of that seller and company";
  EXPECT_EQ(m.texts("bdclie3", "valor"), Strings{"200,00"});
}

// A title naming a long seller and company keeps every word, its period
// last, however the page fits it (wrapped below itself, the page header
// growing); the spreadsheet, HTML and text saves say it whole too.
TEST_F(ClientListTest, ATitleTooLongForItsLineKeepsItsPeriodOnEveryWayOut) {
  exec("update vendedor set nome='Carlos Eduardo Souza de Albuquerque' where cod=4");
  exec("update empresa set nome='Casa Bela Vista Materiais de Construção Ltda' where codigo=2");
  const report::PageModel m = printed([](ClientListPanel& p) {
    p.clicola.userSelectText("Carlos Eduardo Souza de Albuquerque");
    p.dbempadmcli.userSelectText("Casa Bela Vista Materiais de Construção Ltda");
  });
  const std::string title =
      "Vendas de Clientes Carlos Eduardo Souza de Albuquerque Casa Bela Vista Materiais de Construção Ltda "
      "01/11/2026 a 30/11/2026";
  std::string joined;
  for (const std::string& line : pageTexts(m, "titulo")) joined += (joined.empty() ? "" : " ") + line;
  EXPECT_EQ(joined, title);
  EXPECT_NE(report::toCsv(m).find(title), std::string::npos);
  EXPECT_NE(report::toHtml(m).find("01/11/2026 a 30/11/2026"), std::string::npos);
  EXPECT_NE(report::toPlainText(m).find("01/11/2026 a 30/11/2026"), std::string::npos);
}

// Opening shows the last 30 days, the code lists of cities and client types,
// nothing chosen and no mailing asked; "Sair" leaves the bare menu.
TEST_F(ClientListTest, OpeningStartsFromTheDefaultsAndSairLeavesTheBareMenu) {
  use([&](TFormrelatorios& w) {
    ClientListPanel& p = panel();
    for (int run = 0; run < 2; ++run) {
      SCOPED_TRACE(run);
      ASSERT_TRUE(w.item("Clientes1")->userClick());
      EXPECT_TRUE(w.pgrel.visible());
      EXPECT_EQ(w.pgrel.activePageIndex(), kPageClientes);
      EXPECT_TRUE(p.box.visible());
      EXPECT_EQ(p.dtclii.date(), makeDate(2026, 11, 14));
      EXPECT_EQ(p.dtclif.date(), makeDate(2026, 12, 14));
      for (forms::DBLookupComboBox* b : {&p.clicola, &p.dbtipocli, &p.dbcida, &p.dbempadmcli})
        EXPECT_EQ(shownText(*b), "") << b->name();
      EXPECT_FALSE(p.opml5.checked());
      EXPECT_EQ(p.dbcida.itemCount(), 2) << "the cities of the code table";
      EXPECT_EQ(p.dbtipocli.itemCount(), 1) << "the client types";
      p.dbcida.userSelectText("Pau d'Alho");
      p.clicola.userSelectText("Beto Vendas");
      p.opml5.setChecked(true);
    }
    ASSERT_TRUE(p.btsaircli.userClick());
    EXPECT_FALSE(w.pgrel.visible());
    EXPECT_FALSE(p.box.visible());
  });
}

TEST_F(ClientListTest, AnEndBeforeTheStartPrintsNothing) {
  dialogs.expectMessage("A data final é anterior à data inicial");
  EXPECT_TRUE(print([](ClientListPanel& p) { p.dtclii.setDate(makeDate(2026, 12, 1)); }).empty());
}

// Marking is every user's, the clients window's edit right (O010) or not; it
// clears every earlier mark and marks exactly the printed clients, committed.
TEST_F(ClientListTest, MailingMarksThePrintedClientsOnlyWhateverTheEditRight) {
  exec("update clientes set etiq='S' where codigo in (100, 101)");
  exec("update clientes set etiq='N' where codigo=102");
  conexao.IB_TVKTAB.commitRetaining();
  const auto before = marks();
  const auto withoutSales = [](ClientListPanel& p) {
    everyStatus(p);
    p.opcli3.setChecked(true);
    p.opml5.setChecked(true);
  };
  struct Case {
    const char* o010;
    bool marks;
  } cases[] = {{"N", true}, {nullptr, true}, {"S", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.o010 ? c.o010 : "null");
    exec("update vendedor set o010=:o where cod=1", {{"o", c.o010 ? db::Value{std::string(c.o010)} : db::Value{}}});
    logIn(kAdmin);
    if (!c.marks) dialogs.expectMessage("Opção não permitida para o usuário. Acesso 10");
    EXPECT_EQ(print(withoutSales).size(), c.marks ? 1u : 0u);
    if (!c.marks) {
      EXPECT_EQ(marks(), before);
    }
  }
  const std::map<std::int64_t, std::string> expected = {{100, ""},  {101, ""},  {102, ""},  {103, "-"},
                                                        {104, "-"}, {105, "-"}, {106, "S"}, {107, "S"}};
  EXPECT_EQ(marks(), expected);
  db::Database other("other");
  other.setDatabaseName(file.path());
  other.open();
  EXPECT_EQ(db::toInt64(db::selectValue(other.defaultTransaction(), "select count(*) from clientes where etiq='S'")), 2)
      << "committed: another terminal sees the marks";
}

// Another terminal changing one client: the report still shows, no mark
// changes, and the user is told.
TEST_F(ClientListTest, AClientHeldByAnotherTerminalChangesNoMark) {
  exec("update vendedor set o010='S' where cod=1");
  exec("update clientes set etiq='S' where codigo=100");
  conexao.IB_TVKTAB.commitRetaining();
  logIn(kAdmin);
  const auto before = marks();
  db::Database other("other");
  other.setDatabaseName(file.path());
  other.open();
  db::execute(other.defaultTransaction(), "update clientes set obs='outro' where codigo=107");
  panel().retry.total = std::chrono::milliseconds(0);
  dialogs.expectMessage(std::string("Mala direta não gerada: ") + db::kBusyTryAgain);
  EXPECT_EQ(print([](ClientListPanel& p) {
              p.opcli5.setChecked(true);
              p.opml5.setChecked(true);
            }).size(),
            1u);
  other.defaultTransaction().rollback();
  EXPECT_EQ(marks(), before);
}

}  // namespace client_list_test
}  // namespace lumenar::reports::test
