// The points programme and technical assistance panels over recording
// layouts (today fixed at 31/03/2024): the statement each hands its layout,
// read back from the database, its titles and band settings, and the
// refusals that print nothing.
#include <set>

#include "core/data/conexao.h"
#include "reports/panels/assistance.h"
#include "reports/panels/points.h"
#include "tests/reports/reports_fixture.h"

namespace lumenar::reports::test {
namespace {

using Codes = std::set<std::int64_t>;
using Strings = std::vector<std::string>;

// Prints the points and assistance forms and judges a run by executing the statement the panel
// handed over, not by comparing SQL text. The base fixture fixes the clock and records the
// layouts; the two derived ones add their rows, commit them and replace the client window with a
// stub that answers at once. Runs collect in the shared runs list, so table-driven tests clear it
// between cases, and a refusal shows as an expected message with no run added.
class PanelsTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    // The points form takes its opening dates from this moment, so it must be set before a form is
    // opened.
    reports.now = Timestamp{makeDate(2024, 3, 31), Time{10, 0, 0, 0}};
    recordLayouts({"progponto", "progpontotab", "relassiste"});
  }
  // Returns a set, so order and duplicates are lost; use it where the selection matters and not
  // the sequence. A missing column or a value that is not a number throws and fails the test.
  Codes codes(const LayoutQuery& q, const char* column = "CODIGO") {
    Codes out;
    for (const auto& row : fetch(q.sql, q.params)) out.insert(std::stoll(row.at(column)));
    return out;
  }
};

// Sale lines of March 2024 (product 1, company 1): 1 client 101 referred by
// 100; 2 client 100 (type 51) referred by 101; 3 client 100 without referrer
// (seller 4); 4 referred by 100 in February; 5 referred by 100 on a condition
// that is not revenue. Sellers 2 and 4 are of staff type 71.
class PointsPanelTest : public PanelsTest {
 protected:
  void SetUp() override {
    PanelsTest::SetUp();
    exec("insert into produtos (codigo, nome) values (1, 'Tinta')");
    exec("insert into cancelamotivo (codigo, tipo, nome) values (71, 'Tvd', 'Externos')");
    // Gives the type exactly the two members that the tabulated form's staff list is expected to
    // show.
    exec("update vendedor set tipo=71 where cod in (2, 4)");
    const std::tuple<int, int, int, int, int, const char*> lines[] = {{1, 101, 100, 1, 2, "2024-03-05"},
                                                                      {2, 100, 101, 1, 2, "2024-03-06"},
                                                                      {3, 100, 0, 1, 4, "2024-03-07"},
                                                                      {4, 101, 100, 1, 2, "2024-02-10"},
                                                                      {5, 101, 100, 2, 2, "2024-03-08"}};
    for (const auto& [code, client, referrer, condition, seller, date] : lines)
      exec(
          "insert into itenspedido (codigo, pedido, codcli, produto, qtde, total, vendedor, indicacao, codpagto, "
          "empresa, datavenda) values (:c, :c, :cli, 1, 1, 10, :v, :i, :cp, 1, :d)",
          {{"c", std::int64_t{code}},
           {"cli", std::int64_t{client}},
           {"v", std::int64_t{seller}},
           {"i", referrer ? db::Value{std::int64_t{referrer}} : db::Value{}},
           {"cp", std::int64_t{condition}},
           {"d", std::string(date)}});
    conexao.IB_TVKTAB.commitRetaining();
    // Keeps each request so that a test can check what the panel asked for, and always answers
    // with client 100.
    session.clients.pickClient = [this](const core::Session::ClientWindow::Pick& p) {
      picks.push_back(p);
      return std::optional<core::Session::ClientWindow::Picked>({100, "Cliente D'Avila", "", 0});
    };
  }
  std::vector<core::Session::ClientWindow::Pick> picks;

  // Opens a form, lets the steps fill it from 01/03/2024 and prints.
  void print(const char* item, const std::function<void(PointsPanel&)>& steps) {
    use([&](TFormrelatorios& w) {
      ASSERT_TRUE(w.item(item)->userClick());
      PointsPanel& p = *w.points;
      EXPECT_EQ(p.ptoini.date(), makeDate(2024, 3, 31));
      EXPECT_EQ(p.ptofim.date(), makeDate(2024, 3, 31));
      p.ptoini.setDate(makeDate(2024, 3, 1));
      steps(p);
      ASSERT_TRUE(p.btimprimir.userClick());
    });
  }
};

TEST_F(PointsPanelTest, SimpleFormForAReferrerOrForTheReferredBuyersOfAType) {
  struct Case {
    const char* what;
    bool pickClient, type, analytic;
    Codes lines;
    const char* title;
  } const cases[] = {
      {"referrer, analytic", true, false, true, {1}, "Cliente D'Avila Período 01/03/2024 a 31/03/2024"},
      {"referrer, totals only", true, false, false, {1}, "Cliente D'Avila Período 01/03/2024 a 31/03/2024"},
      {"type", false, true, true, {2}, "Atacado Período 01/03/2024 a 31/03/2024"},
      {"type before the referrer", true, true, false, {2}, "Atacado Período 01/03/2024 a 31/03/2024"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    runs.clear();
    print("Simples1", [&](PointsPanel& p) {
      EXPECT_EQ(p.box.caption(), "Programa de pontos Simples");
      EXPECT_TRUE(p.gbsimples.visible());
      EXPECT_FALSE(p.gbtabelado.visible());
      if (c.pickClient) {
        ASSERT_TRUE(p.btcliente.userClick());
      }
      if (c.type) {
        ASSERT_TRUE(p.dbtipocolapontos.userSelectText("Atacado"));
      }
      p.ptoanal.setChecked(c.analytic);
    });
    ASSERT_EQ(layoutsRun(), Strings{"progponto"});
    const LayoutQuery& q = *runs[0].query("qprogpto");
    EXPECT_EQ(codes(q), c.lines);
    EXPECT_EQ(runs[0].captions.at("titulo2"), c.title);
    // Totals only is done by folding the band to height 0; the statement returns the same lines
    // either way.
    EXPECT_EQ(runs[0].bandHeights.at("bdtotcli"), c.analytic ? 15 : 0);
  }
  // picks grows over the whole table and is not cleared with runs; at(0) also fails the test if no
  // pick was made.
  EXPECT_TRUE(picks.at(0).anyClient);
}

TEST_F(PointsPanelTest, TabulatedFormForOneStaffMember) {
  print("abelado1", [&](PointsPanel& p) {
    EXPECT_EQ(p.box.caption(), "Programa de pontos Tabelado");
    EXPECT_FALSE(p.gbsimples.visible());
    EXPECT_FALSE(p.pontosclacli.visible());
    EXPECT_TRUE(p.gbtabelado.visible());
    // The staff list stays empty until a type is chosen, and is then filled with that type's
    // members.
    EXPECT_EQ(p.ptoncolabora.itemCount(), 0);
    ASSERT_TRUE(p.dbtipocola.userSelectText("Externos"));
    EXPECT_EQ(p.ptoncolabora.itemCount(), 2);
    ASSERT_TRUE(p.ptoncolabora.userSelectText("Beto Vendas"));
  });
  ASSERT_EQ(layoutsRun(), Strings{"progpontotab"});
  EXPECT_EQ(codes(*runs[0].query("qprogpto")), (Codes{1, 2}));
  EXPECT_EQ(runs[0].captions.at("titulo2"), "Beto Vendas Período 01/03/2024 a 31/03/2024");
  // The simple form lists client types again.
  use([&](TFormrelatorios& w) {
    ASSERT_TRUE(w.item("Simples1")->userClick());
    // Externos is a staff type, so failing to find it shows that the list was filled again and not
    // left over from the tabulated form.
    EXPECT_FALSE(w.points->dbtipocolapontos.userSelectText("Externos"));
    EXPECT_TRUE(w.points->dbtipocolapontos.userSelectText("Atacado"));
  });
}

// Nothing prints without the client, type or staff member the form needs,
// nor for a period that ends before it starts; "Cancelar" drops the client.
TEST_F(PointsPanelTest, RefusalsPrintNothing) {
  struct Case {
    const char* what;
    const char* item;
    std::function<void(PointsPanel&)> steps;
    const char* message;
  } const cases[] = {
      {"no client nor type", "Simples1", [](PointsPanel&) {}, "Defina o cliente"},
      {"client cancelled", "Simples1",
       [](PointsPanel& p) {
         ASSERT_TRUE(p.btcliente.userClick());
         // The empty name alone would not prove much; the refusal that follows shows that the
         // chosen client is gone too.
         ASSERT_TRUE(p.btcancelar.userClick());
         EXPECT_EQ(p.ptonomcli.text(), "");
       },
       "Defina o cliente"},
      {"no staff member", "abelado1", [](PointsPanel& p) { ASSERT_TRUE(p.dbtipocola.userSelectText("Externos")); },
       "Defina o colaborador"},
      {"period out of order", "Simples1",
       [](PointsPanel& p) {
         ASSERT_TRUE(p.btcliente.userClick());
         // One day before the start of 01/03, the smallest period that is out of order.
         p.ptofim.setDate(makeDate(2024, 2, 29));
       },
       "A data final é anterior à data inicial"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.expectMessage(c.message);
    print(c.item, c.steps);
    // Checked in each pass, so a message that never came is reported under its own case and cannot
    // satisfy a later one.
    dialogs.verifyAllConsumed();
  }
  EXPECT_TRUE(runs.empty());
}

// Orders (client, technician, registered, authorised, collected, warranty):
// 1 (100, 2, 05/03, 06/03, 20/03, 20/06), 2 (101, 3, 10/02), 3 (100, 3,
// 15/03, 16/03, -, 15/09), 4 (101, no technician, 05/01), 5 (100, 2, 25/03,
// 28/03, 30/03, 30/06).
class AssistancePanelTest : public PanelsTest {
 protected:
  // Each string is a ready list of SQL values, which lets null stand unquoted beside quoted dates.
  void SetUp() override {
    PanelsTest::SetUp();
    const char* orders[] = {"1, 100, 2, '2024-03-05', '2024-03-06', '2024-03-20', '2024-06-20', 100",
                            "2, 101, 3, '2024-02-10', null, null, null, 50",
                            "3, 100, 3, '2024-03-15', '2024-03-16', null, '2024-09-15', 70",
                            "4, 101, null, '2024-01-05', null, null, null, 30",
                            "5, 100, 2, '2024-03-25', '2024-03-28', '2024-03-30', '2024-06-30', 20"};
    for (const char* o : orders)
      exec(std::string("insert into assistencia (codigo, codcli, tecnico, cadastro, autorizado, retirada, garantia, "
                       "valortotal) values (") +
           o + ")");
    conexao.IB_TVKTAB.commitRetaining();
    // Reads the client member at the moment of the click, so a test sets it first and then clicks;
    // the technician below works the same way.
    session.clients.pickClient = [this](const core::Session::ClientWindow::Pick&) {
      return std::optional<core::Session::ClientWindow::Picked>({client, "Cliente " + std::to_string(client), "", 0});
    };
    // The staff window closes on the technician the test names.
    app.setModalHandler("TFormcolabora", [this](forms::Form& f) {
      // Choosing a technician means leaving the staff dataset on the right record: the panel takes
      // the person from there once the window has closed.
      EXPECT_TRUE(conexao.colabora.locate("COD", db::Value{technician}));
      f.close();
    });
  }
  std::int64_t client = 100, technician = 2;

  // Orders listed by the run's statement, in its order.
  std::vector<std::int64_t> listed(const LayoutRun& r) {
    std::vector<std::int64_t> out;
    for (const auto& row : fetch(r.query("qassiste")->sql, r.query("qassiste")->params))
      out.push_back(std::stoll(row.at("CODIGO")));
    return out;
  }
};

// The expected lists run by registration date: with no filter that is 4 (05/01), 2 (10/02), 1
// (05/03), 3 (15/03), 5 (25/03). The warranty case also fixes the upper bound as inclusive, since
// order 5 ends on 30/06 itself.
TEST_F(AssistancePanelTest, OrdersByRangesClientAndTechnician) {
  using Ids = std::vector<std::int64_t>;
  const DatePeriod march{makeDate(2024, 3, 1), makeDate(2024, 3, 31)};
  struct Case {
    const char* what;
    // The positions are registered, authorised, collected and warranty, and must match the three
    // control arrays in the loop.
    std::optional<DatePeriod> ranges[4];
    std::optional<std::int64_t> client, technician;
    Ids orders;
  } const cases[] = {
      {"nothing chosen: every order", {}, {}, {}, {4, 2, 1, 3, 5}},
      {"registered in March", {march, {}, {}, {}}, {}, {}, {1, 3, 5}},
      {"authorised to 20/03", {{}, DatePeriod{march.from, makeDate(2024, 3, 20)}, {}, {}}, {}, {}, {1, 3}},
      {"collected in March", {{}, {}, march, {}}, {}, {}, {1, 5}},
      {"warranty in June", {{}, {}, {}, DatePeriod{makeDate(2024, 6, 1), makeDate(2024, 6, 30)}}, {}, {}, {1, 5}},
      {"client", {}, 100, {}, {1, 3, 5}},
      {"technician", {}, {}, 3, {2, 3}},
      {"client and technician", {}, 100, 3, {3}},
      {"registered, client and technician", {march, {}, {}, {}}, 100, 2, {1, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    runs.clear();
    use([&](TFormrelatorios& w) {
      ASSERT_TRUE(w.item("Assistenciatcnica1")->userClick());
      AssistancePanel& p = *w.assistance;
      EXPECT_EQ(w.pgrel.activePageIndex(), kPageAssistencia);
      // Drops names left from an earlier case. It does not touch the warranty tick, which is why
      // the loop below sets all four boxes, ticked or not.
      ASSERT_TRUE(p.btfiltro.userClick());
      forms::CheckBox* boxes[] = {&p.oprel1, &p.oprel2, &p.oprel3, &p.oprel4};
      forms::DateTimePicker* from[] = {&p.dtcadi, &p.dtautoi, &p.dtreti, &p.dtgari};
      forms::DateTimePicker* to[] = {&p.dtcadf, &p.dtautof, &p.dtretf, &p.dtgarf};
      // An unticked range is given dates from 2030 back to 2020; were the panel to look at them,
      // the print would be refused as out of order.
      for (int i = 0; i < 4; ++i) {
        boxes[i]->setChecked(c.ranges[i].has_value());
        // An unticked range narrows nothing, whatever its dates.
        from[i]->setDate(c.ranges[i] ? c.ranges[i]->from : makeDate(2030, 1, 1));
        to[i]->setDate(c.ranges[i] ? c.ranges[i]->to : makeDate(2020, 1, 1));
      }
      if (c.client) {
        // Assigns the fixture's member, which the stubbed window returns on the next click.
        client = *c.client;
        ASSERT_TRUE(p.lcliente.userClick());
        EXPECT_EQ(p.ednclias.text(), "Cliente " + std::to_string(client));
      }
      if (c.technician) {
        technician = *c.technician;
        ASSERT_TRUE(p.ltecnico.userClick());
      }
      ASSERT_TRUE(p.btimprimir.userClick());
    });
    ASSERT_EQ(layoutsRun(), Strings{"relassiste"});
    EXPECT_EQ(listed(runs[0]), c.orders);
  }
}

// "Filtro" drops the names and every range but the warranty's.
TEST_F(AssistancePanelTest, FilterKeepsTheWarrantyRange) {
  use([&](TFormrelatorios& w) {
    ASSERT_TRUE(w.item("Assistenciatcnica1")->userClick());
    AssistancePanel& p = *w.assistance;
    for (forms::CheckBox* b : {&p.oprel1, &p.oprel2, &p.oprel3, &p.oprel4}) b->setChecked(true);
    // Starts that would hide the expected orders if a tick survived: order 1 was registered on
    // 05/03 and order 5 on 25/03, both before 26/03.
    for (forms::DateTimePicker* d : {&p.dtcadi, &p.dtautoi, &p.dtreti}) d->setDate(makeDate(2024, 3, 26));
    p.dtgari.setDate(makeDate(2024, 6, 1));
    p.dtgarf.setDate(makeDate(2024, 6, 30));
    ASSERT_TRUE(p.lcliente.userClick());
    // Technician 3 has no order whose warranty ends in June, so a technician kept by mistake would
    // empty the list.
    technician = 3;
    ASSERT_TRUE(p.ltecnico.userClick());
    EXPECT_EQ(p.edntecas.text(), "Carla Caixa");
    ASSERT_TRUE(p.btfiltro.userClick());
    EXPECT_FALSE(p.oprel1.checked());
    EXPECT_FALSE(p.oprel2.checked());
    EXPECT_FALSE(p.oprel3.checked());
    EXPECT_TRUE(p.oprel4.checked());
    EXPECT_EQ(p.ednclias.text(), "");
    EXPECT_EQ(p.edntecas.text(), "");
    ASSERT_TRUE(p.btimprimir.userClick());
    // A range that ends before it starts prints nothing.
    p.dtgarf.setDate(makeDate(2024, 5, 31));
    dialogs.expectMessage("A data final é anterior à data inicial");
    ASSERT_TRUE(p.btimprimir.userClick());
    ASSERT_TRUE(p.btsair.userClick());
    EXPECT_FALSE(w.pgrel.visible());
  });
  // Two print clicks, one run: the refused one never reached the layout.
  ASSERT_EQ(runs.size(), 1u);
  // Orders 1 and 5 are the ones whose warranty ends in June, so the range was still applied while
  // the technician was not.
  EXPECT_EQ(listed(runs[0]), (std::vector<std::int64_t>{1, 5}));
}

}  // namespace
}  // namespace lumenar::reports::test
