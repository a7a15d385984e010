// The potential clients' ranking and the cancelled quotes' statistics, run
// from their panels onto their administrative layouts (today fixed at
// 14/12/2026); what prints is checked against the fixture's lines and
// against counts the test's own statements take.
//
// Sale lines of November 2026 (condition 1 revenue, 2 not): client 100 sells
// 100 (10 of product 1, group 1, company 1, seller 2) and 50 (5 of product 2,
// group 2, company 2, seller 4) and returns 10 (1); client 101 sells 30 (3,
// seller 4), plus 1000 on condition 2 and 70 in October that never count;
// clients 104 "Ana Igual" (60, group 2) and 105 "Bruno Igual" (60, company
// 2, seller 4) tie; 103 "Zeca Devolve" only returns 20 (2); 102 "Beatriz
// Idle" has only a transfer line; 0 "Consumidor" nothing. Clients 100 and 104
// are of type 51 "Atacado".
//
// Cancellations: reasons 71 "Preço alto" and 72 "Desistência", 79 without a
// code-table row; five in November 2026, one in October and one in December.
#include <set>

#include "platform/forms/scripted_dialogs.h"
#include "platform/report/preview/preview.h"
#include "reports/panels/cancelled_quotes.h"
#include "reports/panels/filters.h"
#include "reports/panels/potential_clients.h"
#include "tests/reports/page_texts.h"
#include "tests/reports/reports_fixture.h"
#include "tests/support/gui_app.h"

namespace lumenar::reports::test {
namespace potential_cancelled {

using Strings = std::vector<std::string>;

// Each test drives the real panels and reads what they print. SetUp fills and commits the tables,
// then installs a handler that stores a preview's pages in shown and closes it. openPotential and
// openCancelled open a panel and set its period, print clicks the button and hands back the stored
// pages, and ranking and countsBy turn pages or rows into strings that can be compared.
class PotentialCancelledTest : public ReportsTest {
 protected:
  // Filled by the modal handler set up in SetUp. print empties it before clicking, so afterwards
  // it holds just what that click showed.
  std::vector<report::PageModel> shown;

  // GoogleTest calls this once before the suite's first test, so the GUI application exists by the
  // time SetUp shows a window.
  static void SetUpTestSuite() { lumenar::test::ensureGuiApplication(); }

  // The base SetUp goes first because the connection, the window and the services used below come
  // from it. The rows are committed and the modal handler is in place before the window shows.
  void SetUp() override {
    ReportsTest::SetUp();
    // Fixes today, from which the panels derive their opening periods: 14/11 to 14/12 for the
    // ranking, 01/12 to 14/12 for the cancellations. Moving it breaks those expected dates.
    reports.now = Timestamp{makeDate(2026, 12, 14), Time{10, 0, 0, 0}};
    for (int code : {1, 2})
      exec("insert into grupopro (codigo, nome) values (:c, :n)",
           {{"c", std::int64_t{code}}, {"n", "Grupo " + std::to_string(code)}});
    // The same :c is bound as code and as group, so product 1 belongs to group 1 and product 2 to
    // group 2. The sums expected under the group filter rest on this.
    for (int code : {1, 2})
      exec("insert into produtos (codigo, nome, grupo) values (:c, :n, :c)",
           {{"c", std::int64_t{code}}, {"n", "Produto " + std::to_string(code)}});
    // Client 100 already exists in the base fixture, hence an update. The doubled apostrophe is
    // SQL's way to store a single one.
    exec("update clientes set fantasia='D''Avila Atacados' where codigo=100");
    exec("insert into clientes (codigo, nome) values (102, 'Beatriz Idle')");
    exec("insert into clientes (codigo, nome) values (103, 'Zeca Devolve')");
    exec("insert into clientes (codigo, nome, tipo) values (104, 'Ana Igual', 51)");
    exec("insert into clientes (codigo, nome) values (105, 'Bruno Igual')");
    // Client, kind, product, quantity, total, condition, company, seller, date.
    const std::tuple<int, const char*, int, int, int, int, int, int, const char*> lines[] = {
        {100, "V", 1, 10, 100, 1, 1, 2, "2026-11-05"}, {100, "V", 2, 5, 50, 1, 2, 4, "2026-11-06"},
        {100, "D", 1, 1, 10, 1, 1, 2, "2026-11-07"},   {101, "V", 1, 3, 30, 1, 1, 4, "2026-11-08"},
        {101, "V", 1, 100, 1000, 2, 1, 4, "2026-11-08"}, {101, "V", 1, 7, 70, 1, 1, 4, "2026-10-31"},
        {104, "V", 2, 2, 60, 1, 1, 2, "2026-11-10"},   {105, "V", 1, 6, 60, 1, 2, 4, "2026-11-30"},
        {103, "D", 1, 2, 20, 1, 1, 2, "2026-11-01"},   {102, "T", 1, 4, 40, 1, 1, 2, "2026-11-12"}};
    int code = 1;
    for (const auto& [client, kind, product, qtde, total, cond, company, seller, date] : lines)
      exec("insert into itenspedido (codigo, codcli, vd, produto, qtde, total, codpagto, empresa, vendedor, pedido, "
           "datavenda) values (:c, :cli, :vd, :p, :q, :t, :cp, :e, :v, :c, :d)",
           {{"c", std::int64_t{code++}}, {"cli", std::int64_t{client}}, {"vd", std::string(kind)},
            {"p", std::int64_t{product}}, {"q", std::int64_t{qtde}}, {"t", std::int64_t{total}},
            {"cp", std::int64_t{cond}}, {"e", std::int64_t{company}}, {"v", std::int64_t{seller}},
            {"d", std::string(date)}});
    exec("insert into cancelamotivo (codigo, tipo, nome) values (71, 'Ped', 'Preço alto')");
    exec("insert into cancelamotivo (codigo, tipo, nome) values (72, 'Ped', 'Desistência')");
    // Code, reason, value, quote date, cancellation date, seller, client, user, quote.
    const std::tuple<int, int, const char*, const char*, const char*, int, int, int, int> cancelled[] = {
        {1, 71, "100.00", "2026-10-20", "2026-11-03", 2, 100, 1, 501},
        {2, 72, "50.50", "2026-11-01", "2026-11-03", 4, 101, 1, 502},
        {3, 71, "20.00", "2026-11-02", "2026-11-10", 2, 101, 3, 503},
        {4, 79, "10.00", "2026-11-05", "2026-11-12", 4, 100, 3, 504},
        {5, 71, "5.00", "2026-11-06", "2026-11-20", 2, 100, 1, 505},
        {6, 72, "7.00", "2026-10-01", "2026-10-15", 2, 100, 1, 506},
        {7, 72, "8.00", "2026-11-30", "2026-12-01", 4, 101, 1, 507}};
    // valor is joined into the statement's text as a numeric literal, so the table must hold it
    // with a decimal point; the other varying columns are bound.
    for (const auto& [c, motivo, valor, dataos, datacancela, seller, client, user, numorc] : cancelled)
      exec("insert into cancelaos (codigo, motivo, valor, dataos, datacancela, vendedor, cliente, usuario, numorc, "
           "terminal, tipo) values (:c, :m, " + std::string(valor) + ", :dos, :dc, :v, :cli, :u, :n, '01-Caixa', "
           "'Orc.Venda')",
           {{"c", std::int64_t{c}}, {"m", std::int64_t{motivo}}, {"dos", std::string(dataos)},
            {"dc", std::string(datacancela)}, {"v", std::int64_t{seller}}, {"cli", std::int64_t{client}},
            {"u", std::int64_t{user}}, {"n", std::int64_t{numorc}}});
    // Commits but keeps the transaction going, so statements run in another transaction see these
    // rows too.
    conexao.IB_TVKTAB.commitRetaining();
    // Stands in for the user at the modal preview: the pages are stored first, then the form is
    // closed so that the click that opened it can return. The cast to a reference throws
    // std::bad_cast if a form of another class arrives under this name.
    app.setModalHandler(report::preview::ReportPreview::kFormName, [this](forms::Form& p) {
      shown.push_back(dynamic_cast<report::preview::ReportPreview&>(p).model());
      p.close();
    });
    window->show();
  }
  void TearDown() override {
    // Reverses SetUp: the window closes while what the base fixture provides is still there.
    window->close();
    ReportsTest::TearDown();
  }

  PotentialClientsPanel& openPotential() {
    // EXPECT_ and not ASSERT_, because ASSERT_ macros return without a value and so do not compile
    // in a function that returns a reference. The panel is read from the window only after the
    // click that opens it.
    EXPECT_TRUE(window->item("ClientesPotenciais1")->userClick());
    PotentialClientsPanel& p = *window->potentialClients;
    // Replaces the opening period with the whole of November. Sales on 01/11 and 30/11 sit on its
    // edges and must count, while the one on 31/10 must not.
    p.potini.setDate(makeDate(2026, 11, 1));
    p.potfim.setDate(makeDate(2026, 11, 30));
    return p;
  }
  // Prints and gives the one preview (empty pages when none showed).
  report::PageModel print(forms::Button& imprimir) {
    shown.clear();
    EXPECT_TRUE(imprimir.userClick());
    EXPECT_EQ(shown.size(), 1u);
    // Without this fallback a click that shows nothing would read the front of an empty vector;
    // with it the expectation above fails and the caller compares against empty pages.
    return shown.empty() ? report::PageModel{} : shown.front();
  }
  // "code=value/quantity" per printed line, in print order.
  static Strings ranking(const report::PageModel& m) {
    // The three lists are read in parallel, index i being the same printed line in each, so the
    // band must print all three fields on every line. Client 100 unfiltered gives "100=140,00/14":
    // 100 + 50 - 10 in value and 10 + 5 - 1 in quantity.
    const Strings codes = m.texts("bdpotenciais", "codigo"), values = m.texts("bdpotenciais", "valortotal"),
                  quantities = m.texts("bdpotenciais", "qtdetotal");
    Strings out;
    for (std::size_t i = 0; i < codes.size(); ++i) out.push_back(codes[i] + "=" + values[i] + "/" + quantities[i]);
    return out;
  }

  CancelledQuotesPanel& openCancelled(Date from, Date to) {
    EXPECT_TRUE(window->item("Oramentoscancelados1")->userClick());
    CancelledQuotesPanel& p = *window->cancelledQuotes;
    // Only the period is set here; a test whose result depends on the grouping or on the analytic
    // switch has to set it itself.
    p.orcini.setDate(from);
    p.orcfim.setDate(to);
    return p;
  }
  // The group counts of an independent statement over the period, in the
  // order of its grouping column.
  Strings countsBy(const std::string& column, const std::string& from, const std::string& to) {
    Strings out;
    // A column name cannot be a bound parameter, so it is joined into the text, while the dates
    // are bound. BETWEEN includes both ends. For November by motivo the result is 3, 1, 1: three
    // rows of reason 71, one of 72 and one of 79.
    for (const auto& row : fetch("select count(*) n from cancelaos where datacancela between :a and :b group by " +
                                     column + " order by " + column,
                                 {{"a", from}, {"b", to}}))
      out.push_back(row.at("N"));
    return out;
  }
};

// Opens the panel, changes the period, seller and company, leaves and comes back through the menu.
// The dates, order and other filters must be back at their opening values, while the seller stays
// chosen.
TEST_F(PotentialCancelledTest, PotentialClientsOpenWithoutFiltersAndTheSellerKeepsItsChoice) {
  PotentialClientsPanel& p = openPotential();
  ASSERT_TRUE(p.dbvendepotencia.userSelectText("Davi Quitado"));
  ASSERT_TRUE(p.dbempresapot.userSelectText("Bela Vista Tintas"));
  ASSERT_TRUE(p.sairpot.userClick());
  EXPECT_FALSE(window->pgrel.visible());
  // p is used again after this second opening, so the test relies on the panel object outliving
  // Sair.
  ASSERT_TRUE(window->item("ClientesPotenciais1")->userClick());
  EXPECT_TRUE(p.box.visible());
  // One month back from the fixed 14/12/2026, which also shows that the November period set by
  // openPotential was replaced.
  EXPECT_EQ(p.potini.date(), makeDate(2026, 11, 14));
  EXPECT_EQ(p.potfim.date(), makeDate(2026, 12, 14));
  EXPECT_EQ(p.dbordempot.text(), "Maior Valor");
  for (forms::DBLookupComboBox* l : {&p.dbgpopot, &p.dbtipoclipot, &p.dbempresapot}) EXPECT_EQ(shownText(*l), "");
  EXPECT_EQ(shownText(p.dbvendepotencia), "Davi Quitado");
}

// Idle clients rank last with 0 and 0 (above the returns-only client), equal
// totals go by name, and each filter narrows the sums, never the clients.
TEST_F(PotentialCancelledTest, PotentialClientsRankEveryClientByItsNetSales) {
  struct Case {
    const char* name;
    // Makes the case's choices on a panel already open on November with no seller. An ASSERT_
    // failing inside it leaves only the lambda; the case then goes on to print and compare.
    std::function<void(PotentialClientsPanel&)> set;
    // Lines in the form that ranking gives, in print order. The tie at 60,00 puts 104 before 105
    // by name. Under group 2 the return of client 103 drops out, so it stands at 0,00 among the
    // idle clients. The client type case expects just clients 100 and 104, whereas the other
    // filters keep all seven lines.
    Strings ranking;
  } const cases[] = {
      {"Maior Valor", [](PotentialClientsPanel&) {},
       {"100=140,00/14", "104=60,00/2", "105=60,00/6", "101=30,00/3", "102=0,00/0", "0=0,00/0", "103=-20,00/-2"}},
      {"Maior Quantidade", [](PotentialClientsPanel& p) { p.dbordempot.setText("Maior Quantidade"); },
       {"100=140,00/14", "105=60,00/6", "101=30,00/3", "104=60,00/2", "102=0,00/0", "0=0,00/0", "103=-20,00/-2"}},
      {"Alfabética", [](PotentialClientsPanel& p) { p.dbordempot.setText("Alfabética"); },
       {"104=60,00/2", "102=0,00/0", "105=60,00/6", "100=140,00/14", "0=0,00/0", "101=30,00/3", "103=-20,00/-2"}},
      {"Código do cliente", [](PotentialClientsPanel& p) { p.dbordempot.setText("Código do cliente"); },
       {"0=0,00/0", "100=140,00/14", "101=30,00/3", "102=0,00/0", "103=-20,00/-2", "104=60,00/2", "105=60,00/6"}},
      {"product group", [](PotentialClientsPanel& p) { ASSERT_TRUE(p.dbgpopot.userSelectText("Grupo 2")); },
       {"104=60,00/2", "100=50,00/5", "102=0,00/0", "105=0,00/0", "0=0,00/0", "101=0,00/0", "103=0,00/0"}},
      {"company", [](PotentialClientsPanel& p) { ASSERT_TRUE(p.dbempresapot.userSelectText("Bela Vista Tintas")); },
       {"105=60,00/6", "100=50,00/5", "104=0,00/0", "102=0,00/0", "0=0,00/0", "101=0,00/0", "103=0,00/0"}},
      {"seller", [](PotentialClientsPanel& p) { ASSERT_TRUE(p.dbvendepotencia.userSelectText("Davi Quitado")); },
       {"105=60,00/6", "100=50,00/5", "101=30,00/3", "104=0,00/0", "102=0,00/0", "0=0,00/0", "103=0,00/0"}},
      {"client type", [](PotentialClientsPanel& p) { ASSERT_TRUE(p.dbtipoclipot.userSelectText("Atacado")); },
       {"100=140,00/14", "104=60,00/2"}},
      {"Todos clears each choice",
       [](PotentialClientsPanel& p) {
         ASSERT_TRUE(p.dbgpopot.userSelectText("Grupo 2"));
         ASSERT_TRUE(p.dbtipoclipot.userSelectText("Atacado"));
         ASSERT_TRUE(p.dbempresapot.userSelectText("Bela Vista Tintas"));
         ASSERT_TRUE(p.dbvendepotencia.userSelectText("Davi Quitado"));
         // The expected ranking equals the unfiltered one, so a button that failed to clear its
         // own field would show: with group 2 still chosen, client 100 would print 50,00 instead
         // of 140,00.
         for (forms::BitBtn* b : {&p.todosgpopot, &p.todostipoclipot, &p.todosempresapot, &p.todosvendepotencia})
           ASSERT_TRUE(b->userClick());
       },
       {"100=140,00/14", "104=60,00/2", "105=60,00/6", "101=30,00/3", "102=0,00/0", "0=0,00/0", "103=-20,00/-2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PotentialClientsPanel& p = openPotential();
    // Reopening empties the group, type and company filters but keeps the seller, so the seller
    // case would otherwise leak into the ones after it.
    ASSERT_TRUE(p.todosvendepotencia.userClick());
    c.set(p);
    const report::PageModel m = print(p.imprimepot);
    EXPECT_EQ(ranking(m), c.ranking);
    // Positions run from 1 without gaps or shared places: the tied clients 104 and 105 print as 2
    // and 3 in the order by value.
    Strings positions;
    for (std::size_t i = 1; i <= c.ranking.size(); ++i) positions.push_back(std::to_string(i));
    EXPECT_EQ(m.texts("bdpotenciais", "pos"), positions);
  }
}

// Prints the same period twice, first with no filter and then with all four. The company extends
// the main title, while group, client type and seller are appended to the period in the second
// one.
TEST_F(PotentialCancelledTest, PotentialClientsTitlesNameThePeriodAndTheFiltersInUse) {
  PotentialClientsPanel& p = openPotential();
  ASSERT_TRUE(p.todosvendepotencia.userClick());
  report::PageModel m = print(p.imprimepot);
  EXPECT_EQ(pageTexts(m, "titulo"), Strings{"Clientes potenciais"});
  EXPECT_EQ(pageTexts(m, "titulo2"), Strings{"01/11/2026 a 30/11/2026"});
  ASSERT_TRUE(p.dbgpopot.userSelectText("Grupo 1"));
  ASSERT_TRUE(p.dbtipoclipot.userSelectText("Atacado"));
  ASSERT_TRUE(p.dbempresapot.userSelectText("Casa Bela Vista"));
  ASSERT_TRUE(p.dbvendepotencia.userSelectText("Beto Vendas"));
  m = print(p.imprimepot);
  EXPECT_EQ(pageTexts(m, "titulo"), Strings{"Clientes potenciais de Casa Bela Vista"});
  EXPECT_EQ(pageTexts(m, "titulo2"), Strings{"01/11/2026 a 30/11/2026 Grupo: Grupo 1 Clientes: Atacado Vend.Beto Vendas"});
  // All four filters apply together. Client 100 keeps 100 - 10 = 90 and 10 - 1 = 9, its sale of 50
  // being of group 2; client 104 sold only from group 2, so it stays on the list with 0.
  EXPECT_EQ(ranking(m), (Strings{"100=90,00/9", "104=0,00/0"}));
}

TEST_F(PotentialCancelledTest, BothPanelsRefuseAPeriodEndingBeforeItStarts) {
  PotentialClientsPanel& p = openPotential();
  // One day before the start of 01/11, the smallest period that must be refused.
  p.potfim.setDate(makeDate(2026, 10, 31));
  dialogs.expectMessage("A data final é anterior à data inicial");
  // print is not used here because it expects exactly one preview. Clearing once lets the final
  // check cover both panels' clicks.
  shown.clear();
  ASSERT_TRUE(p.imprimepot.userClick());
  CancelledQuotesPanel& c = openCancelled(makeDate(2026, 11, 2), makeDate(2026, 11, 1));
  dialogs.expectMessage("A data final é anterior à data inicial");
  ASSERT_TRUE(c.imprimeorc.userClick());
  EXPECT_TRUE(shown.empty());
}

TEST_F(PotentialCancelledTest, CancelledQuotesOpenOnTheMonthSoFar) {
  ASSERT_TRUE(window->item("Oramentoscancelados1")->userClick());
  CancelledQuotesPanel& c = *window->cancelledQuotes;
  EXPECT_EQ(window->pgrel.activePageIndex(), kPageOrcamentos);
  EXPECT_EQ(c.orcini.date(), makeDate(2026, 12, 1));
  EXPECT_EQ(c.orcfim.date(), makeDate(2026, 12, 14));
  // Seven entries mean groupings 0 to 6, so 6 is the last that quoteGrouping knows and the indexes
  // just outside, 7 and -1, must give a null pointer.
  EXPECT_EQ(c.orcagrupa.items().count(), 7);
  EXPECT_STREQ(quoteGrouping(6)->caption, "Ordem de cod. do Orçamento");
  EXPECT_EQ(quoteGrouping(7), nullptr);
  EXPECT_EQ(quoteGrouping(-1), nullptr);
  ASSERT_TRUE(c.sairorc.userClick());
  EXPECT_FALSE(window->pgrel.visible());
}

// Each grouping closes its groups with the counts an independent statement
// takes, names them as the grouping says, and shares all the rows; the
// reason without a code-table row is counted with the others.
TEST_F(PotentialCancelledTest, CancelledQuotesCountEachGroupAndItsShare) {
  struct Case {
    int grouping;
    // Joined into the SQL by countsBy, whose ORDER BY on it must match the order in which the
    // report closes its groups.
    const char* column;  // of the independent count
    // One caption per group, in order of the grouping column: reasons follow their codes 71, 72,
    // 79 and not their names, and 79 prints as its number. Groupings 5 and 6 close their groups
    // with an empty caption.
    Strings captions;
  } const cases[] = {
      {0, "vendedor", {"2", "4"}},
      {1, "datacancela", {"03/11/2026", "10/11/2026", "12/11/2026", "20/11/2026"}},
      {2, "dataos", {"20/10/2026", "01/11/2026", "02/11/2026", "05/11/2026", "06/11/2026"}},
      {3, "motivo", {"Preço alto", "Desistência", "79"}},
      {4, "cliente", {"100", "101"}},
      {5, "usuario", {"", ""}},
      {6, "numorc", {"", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    CancelledQuotesPanel& p = openCancelled(makeDate(2026, 11, 1), makeDate(2026, 11, 30));
    ASSERT_TRUE(p.orcagrupa.userSelect(c.grouping));
    // Set in every case, so the result does not hang on the switch's earlier state.
    p.orcana.setChecked(false);
    const report::PageModel m = print(p.imprimeorc);
    const Strings counts = countsBy(c.column, "2026-11-01", "2026-11-30");
    EXPECT_EQ(m.texts("bdtotcancela", "totgrupo"), counts);
    Strings shares;
    // November holds five cancellations, so each is worth 100 / 5 = 20 points and a group of 3
    // reads "60,00 %". Adding a November row to the fixture means changing this factor.
    for (const std::string& n : counts) shares.push_back(std::to_string(std::stoi(n) * 20) + ",00 %");
    EXPECT_EQ(m.texts("bdtotcancela", "pctgrupo"), shares);
    EXPECT_EQ(m.texts("bdtotcancela", "capgrupo"), c.captions);
    EXPECT_EQ(m.texts("bdtotgeral", "totgeral"),
              Strings{std::to_string(count("select count(*) from cancelaos where datacancela between '2026-11-01' and "
                                           "'2026-11-30'"))});
    EXPECT_TRUE(m.texts("bdcancela", "numorc").empty()) << "the synthetic form prints no cancellation line";
  }
}

// The analytic form lists every cancellation under its group and leaves the
// closing line unnamed; a third of the rows reads 33,33 %.
TEST_F(PotentialCancelledTest, CancelledQuotesAnalyticListsEachCancellation) {
  // Takes in quotes 501 and 502, cancelled on 03/11, and 503, cancelled on the closing day itself.
  CancelledQuotesPanel& p = openCancelled(makeDate(2026, 11, 1), makeDate(2026, 11, 10));
  ASSERT_TRUE(p.orcagrupa.userSelect(0));
  p.orcana.setChecked(true);
  const report::PageModel m = print(p.imprimeorc);
  // 503 comes before 502 because the lines follow their group: seller 2 has 501 and 503, seller 4
  // has 502. Hence totals of 2 and 1 out of 3.
  EXPECT_EQ(m.texts("bdcancela", "numorc"), (Strings{"501", "503", "502"}));
  EXPECT_EQ(m.texts("bdcancela", "nmotivo"), (Strings{"Preço alto", "Preço alto", "Desistência"}));
  EXPECT_EQ(m.texts("bdcancela", "valor"), (Strings{"100,00", "20,00", "50,50"}));
  EXPECT_EQ(m.texts("bdtotcancela", "totgrupo"), (Strings{"2", "1"}));
  EXPECT_EQ(m.texts("bdtotcancela", "pctgrupo"), (Strings{"66,67 %", "33,33 %"}));
  EXPECT_EQ(m.texts("bdtotcancela", "capgrupo"), (Strings{"", ""}));
  EXPECT_EQ(pageTexts(m, "titulo"), Strings{"Estatistica de orçamentos cancelados"});
  EXPECT_EQ(pageTexts(m, "titulo2"), Strings{"Período: 01/11/2026 a 10/11/2026  Agrupamento: Nome do Vendedor"});
}

TEST_F(PotentialCancelledTest, CancelledQuotesOfOneGroupAndOfAnEmptyPeriod) {
  // A period of a single day is valid and includes that day. Both its rows share the cancellation
  // date, so grouping 1 gives one group with the whole share.
  CancelledQuotesPanel& p = openCancelled(makeDate(2026, 11, 3), makeDate(2026, 11, 3));
  ASSERT_TRUE(p.orcagrupa.userSelect(1));
  report::PageModel m = print(p.imprimeorc);
  EXPECT_EQ(m.texts("bdtotcancela", "pctgrupo"), Strings{"100,00 %"});
  EXPECT_EQ(m.texts("bdtotgeral", "totgeral"), Strings{"2"});
  // Starts one day after the December cancellation of 01/12, so no row falls in the period. print
  // still expects a preview: an empty period shows a report with no group line and a general total
  // of 0.
  p.orcini.setDate(makeDate(2026, 12, 2));
  p.orcfim.setDate(makeDate(2026, 12, 14));
  m = print(p.imprimeorc);
  EXPECT_TRUE(m.texts("bdtotcancela", "totgrupo").empty());
  EXPECT_EQ(m.texts("bdtotgeral", "ltotgeral"), Strings{"Total Geral"});
  EXPECT_EQ(m.texts("bdtotgeral", "totgeral"), Strings{"0"});
}

}  // namespace potential_cancelled
}  // namespace lumenar::reports::test
