// The points programme and technical assistance panels over recording
// layouts (today fixed at 31/03/2024): the statement each hands its layout,
// read back from the database, its titles and band settings, and the
// refusals that print nothing.
#include <set>

#include "reports/panels/points.h"
#include "tests/reports/reports_fixture.h"

namespace lumenar::reports::test {
namespace {

using Codes = std::set<std::int64_t>;
using Strings = std::vector<std::string>;

class PanelsTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    reports.now = Timestamp{makeDate(2024, 3, 31), Time{10, 0, 0, 0}};
    recordLayouts({"progponto", "progpontotab", "relassiste"});
  }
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
    exec("update vendedor set tipo=71 where cod in (2, 4)");
    const std::tuple<int, int, int, int, int, const char*> lines[] = {
        {1, 101, 100, 1, 2, "2024-03-05"}, {2, 100, 101, 1, 2, "2024-03-06"}, {3, 100, 0, 1, 4, "2024-03-07"},
        {4, 101, 100, 1, 2, "2024-02-10"}, {5, 101, 100, 2, 2, "2024-03-08"}};
    for (const auto& [code, client, referrer, condition, seller, date] : lines)
      exec("insert into itenspedido (codigo, pedido, codcli, produto, qtde, total, vendedor, indicacao, codpagto, "
           "empresa, datavenda) values (:c, :c, :cli, 1, 1, 10, :v, :i, :cp, 1, :d)",
           {{"c", std::int64_t{code}}, {"cli", std::int64_t{client}}, {"v", std::int64_t{seller}},
            {"i", referrer ? db::Value{std::int64_t{referrer}} : db::Value{}}, {"cp", std::int64_t{condition}},
            {"d", std::string(date)}});
    conexao.IB_TVKTAB.commitRetaining();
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
    EXPECT_EQ(runs[0].bandHeights.at("bdtotcli"), c.analytic ? 15 : 0);
  }
  EXPECT_TRUE(picks.at(0).anyClient);
}

TEST_F(PointsPanelTest, TabulatedFormForOneStaffMember) {
  print("abelado1", [&](PointsPanel& p) {
    EXPECT_EQ(p.box.caption(), "Programa de pontos Tabelado");
    EXPECT_FALSE(p.gbsimples.visible());
    EXPECT_FALSE(p.pontosclacli.visible());
    EXPECT_TRUE(p.gbtabelado.visible());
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
         ASSERT_TRUE(p.btcancelar.userClick());
         EXPECT_EQ(p.ptonomcli.text(), "");
       },
       "Defina o cliente"},
      {"no staff member", "abelado1", [](PointsPanel& p) { ASSERT_TRUE(p.dbtipocola.userSelectText("Externos")); },
       "Defina o colaborador"},
      {"period out of order", "Simples1",
       [](PointsPanel& p) {
         ASSERT_TRUE(p.btcliente.userClick());
         p.ptofim.setDate(makeDate(2024, 2, 29));
       },
       "A data final é anterior à data inicial"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.expectMessage(c.message);
    print(c.item, c.steps);
    dialogs.verifyAllConsumed();
  }
  EXPECT_TRUE(runs.empty());
}

}  // namespace
}  // namespace lumenar::reports::test
