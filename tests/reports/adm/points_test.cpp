// The points programme's layouts over sale lines of March 2024, each run on
// the statement the panel builds: the referrals per referrer and client, and
// a staff member's points per product with his new and reactivated clients.
//
// Company 1: 1 point a line, 10 per new client, 5 per reactivated client.
// Products 1 "Tinta Azul" (2,50 points), 2 "Pincel" (none), 3 "Rolo" (1).
// Clients 100 "Ana Indica" and 104 "Eva Indica" refer; 101 "Bruno Novo"
// (registered 01/03, the period's first day, type 51) bought in orders 10
// (two lines) and 16; 102 "Carla Antiga" (registered 2020, type 51); 103
// "Davi Volta" (inactive 31/03, its last day, type 51, referred by 104).
// Staff 7 sold all of it; order 13 is on a condition that is not revenue,
// order 14 is in April, order 15 (staff 8) has no referrer.
#include "reports/adm/adm_layouts.h"
#include "reports/panels/points_query.h"
#include "tests/reports/adm/adm_fixture.h"
#include "tests/reports/page_texts.h"

namespace lumenar::reports::test {
namespace {

class PointsLayoutsTest : public AdmLayoutsTest {
 protected:
  void SetUp() override {
    AdmLayoutsTest::SetUp();
    exec("update empresa set ptcp=1, ptcn=10, ptci=5 where codigo=1");
    exec("insert into empresa (codigo, nome, ptcp, ptcn, ptci) values (2, 'Filial', 1, 0, 1)");
    exec("insert into condpagto (codigo, nome, receita) values (1, 'A vista', 'S')");
    exec("insert into condpagto (codigo, nome, receita) values (2, 'Permuta', 'N')");
    exec("insert into vendedor (cod, nome) values (7, 'Vera Pontos')");
    exec("insert into vendedor (cod, nome) values (8, 'Outro Vendedor')");
    exec("insert into produtos (codigo, nome, ptcp) values (1, 'Tinta Azul', 2.5)");
    exec("insert into produtos (codigo, nome) values (2, 'Pincel')");
    exec("insert into produtos (codigo, nome, ptcp) values (3, 'Rolo', 1)");
    exec("insert into clientes (codigo, nome, cadastro) values (100, 'Ana Indica', '2023-01-01')");
    exec("insert into clientes (codigo, nome, cadastro, tipo) values (101, 'Bruno Novo', '2024-03-01', 51)");
    exec("insert into clientes (codigo, nome, cadastro, tipo) values (102, 'Carla Antiga', '2020-01-01', 51)");
    exec(
        "insert into clientes (codigo, nome, cadastro, dtinativo, tipo) values (103, 'Davi Volta', '2019-01-01', "
        "'2024-03-31', 51)");
    exec("insert into clientes (codigo, nome) values (104, 'Eva D''Indica')");
    // Line, order, client, product, total, seller, referrer (0: none), condition, date.
    const std::tuple<int, int, int, int, int, int, int, int, const char*> lines[] = {
        {1, 10, 101, 1, 100, 7, 100, 1, "2024-03-05"}, {2, 10, 101, 2, 50, 7, 100, 1, "2024-03-05"},
        {3, 11, 102, 1, 30, 7, 100, 1, "2024-03-06"},  {4, 12, 103, 3, 20, 7, 104, 1, "2024-03-12"},
        {5, 13, 101, 1, 40, 7, 100, 2, "2024-03-07"},  {6, 14, 102, 1, 999, 7, 100, 1, "2024-04-02"},
        {7, 15, 101, 3, 10, 8, 0, 1, "2024-03-08"},    {8, 16, 101, 3, 15, 7, 100, 1, "2024-03-20"}};
    for (const auto& [code, order, client, product, total, seller, referrer, condition, date] : lines)
      exec(
          "insert into itenspedido (codigo, pedido, codcli, produto, qtde, total, vendedor, indicacao, codpagto, "
          "empresa, datavenda, vd) values (:c, :p, :cli, :pro, 1, :t, :v, :i, :cp, 1, :d, 'V')",
          {{"c", std::int64_t{code}},
           {"p", std::int64_t{order}},
           {"cli", std::int64_t{client}},
           {"pro", std::int64_t{product}},
           {"t", std::int64_t{total}},
           {"v", std::int64_t{seller}},
           {"i", referrer ? db::Value{std::int64_t{referrer}} : db::Value{}},
           {"cp", std::int64_t{condition}},
           {"d", std::string(date)}});
    conexao.IB_TVKTAB.commitRetaining();
  }

  static PointsInput march() {
    PointsInput in;
    in.from = makeDate(2024, 3, 1);
    in.to = makeDate(2024, 3, 31);
    return in;
  }
  report::PageModel print(const char* layout, const PointsInput& in, int clientLines = 15) {
    LayoutRun run;
    run.layout = layout;
    run.queries.push_back(pointsQuery(in));
    run.captions["titulo2"] = "Março";
    run.bandHeights["bdtotcli"] = clientLines;
    previews.clear();
    reports.layouts.at(layout)(run);
    EXPECT_EQ(previews.size(), 1u);
    return previews.empty() ? report::PageModel{} : previews.front();
  }
  // An independent count and sum of the revenue lines of March.
  std::string referred(const std::string& where, const char* what) {
    const std::string sql = std::string("select ") + what +
                            " from itenspedido i join condpagto c on c.codigo=i.codpagto where c.receita='S' and "
                            "i.datavenda between '2024-03-01' and '2024-03-31' and " +
                            where;
    return std::string(what).starts_with("count") ? std::to_string(db::toInt64(value(sql))) : money(sql);
  }
};

TEST_F(PointsLayoutsTest, ReferralsPerReferrerAndClient) {
  PointsInput in = march();
  in.referrer = 100;
  const report::PageModel m = print("progponto", in);
  matchesReference(m, "progponto");
  EXPECT_EQ(pageTexts(m, "titulo"), Strings{"Totalização do Programa de Pontos"});
  EXPECT_EQ(pageTexts(m, "titulo2"), Strings{"Março"});
  EXPECT_EQ(m.texts("bdtitindica", "lindica"), Strings{"100 - Ana Indica"});
  EXPECT_EQ(m.texts("bdtotcli", "nptocli"), (Strings{"Bruno Novo", "Carla Antiga"}));
  EXPECT_EQ(m.texts("bdtotcli", "qtdcli"), (Strings{referred("i.indicacao=100 and i.codcli=101", "count(*)"),
                                                    referred("i.indicacao=100 and i.codcli=102", "count(*)")}));
  EXPECT_EQ(m.texts("bdtotcli", "totcli"), (Strings{referred("i.indicacao=100 and i.codcli=101", "sum(i.total)"),
                                                    referred("i.indicacao=100 and i.codcli=102", "sum(i.total)")}));
  EXPECT_EQ(m.texts("bdtotindica", "qtdindica"), Strings{referred("i.indicacao=100", "count(*)")});
  EXPECT_EQ(m.texts("bdtotindica", "totindica"), Strings{referred("i.indicacao=100", "sum(i.total)")});
}

// A client type lists every referrer of its buyers, each under his own name;
// without "Relatório analítico" only the referrers' totals print.
TEST_F(PointsLayoutsTest, AClientTypeListsEachReferrerOfItsBuyers) {
  PointsInput in = march();
  in.clientType = 51;
  const report::PageModel m = print("progponto", in, 0);
  EXPECT_EQ(m.texts("bdtitindica", "lindica"), (Strings{"100 - Ana Indica", "104 - Eva D'Indica"}));
  EXPECT_TRUE(m.texts("bdtotcli", "nptocli").empty());
  EXPECT_EQ(m.texts("bdtotindica", "totindica"),
            (Strings{referred("i.indicacao=100", "sum(i.total)"), referred("i.indicacao=104", "sum(i.total)")}));
}

TEST_F(PointsLayoutsTest, StaffPointsPerProductWithNewAndReactivatedClients) {
  PointsInput in = march();
  in.tabulated = true;
  in.staff = 7;
  const report::PageModel m = print("progpontotab", in);
  matchesReference(m, "progpontotab");
  EXPECT_EQ(pageTexts(m, "titulo"), Strings{"Totalização do Programa de Pontos Tabelado"});
  EXPECT_EQ(m.texts("bdtotpro", "nprotot"), (Strings{"Pincel", "Rolo", "Tinta Azul"}));
  // Lines per product, counted apart.
  const std::string staff7 = "i.vendedor=7 and i.produto=";
  EXPECT_EQ(m.texts("bdtotpro", "qtdpro"),
            (Strings{referred(staff7 + "2", "count(*)") + ",000", referred(staff7 + "3", "count(*)") + ",000",
                     referred(staff7 + "1", "count(*)") + ",000"}));
  // Each line: the product's points and the company's one.
  EXPECT_EQ(m.texts("bdtotpro", "ptopro"), (Strings{"1,00", "4,00", "7,00"}));
  EXPECT_EQ(m.texts("bdtotal", "vpositiva"),
            Strings{money("select sum(coalesce(p.ptcp,0)+e.ptcp) from itenspedido i join produtos p on "
                          "p.codigo=i.produto join empresa e on e.codigo=i.empresa join condpagto c on "
                          "c.codigo=i.codpagto where c.receita='S' and i.vendedor=7 and i.datavenda between "
                          "'2024-03-01' and '2024-03-31'")});
  // Bruno's two lines of order 10 and his order 16 make one new client;
  // Carla, registered before March, none; Davi one reactivated client.
  EXPECT_EQ(m.texts("bdtotal", "vnovos"), Strings{"10,00"});
  EXPECT_EQ(m.texts("bdtotal", "qtnovos"), Strings{"1"});
  EXPECT_EQ(m.texts("bdtotal", "vinativos"), Strings{"5,00"});
  EXPECT_EQ(m.texts("bdtotal", "qtinativos"), Strings{"1"});
  EXPECT_EQ(m.texts("bdtotal", "vtotal"), Strings{"27,00"});
}

// The number of clients divides by the current company's points: a company
// that gives none shows "0" clients whatever the points the lines earned;
// one point each makes as many clients as points.
TEST_F(PointsLayoutsTest, ACompanyWithoutClientPointsCountsNoClients) {
  state.loginCompanyCode = 2;
  PointsInput in = march();
  in.tabulated = true;
  in.staff = 7;
  const report::PageModel m = print("progpontotab", in);
  EXPECT_EQ(m.texts("bdtotal", "vnovos"), Strings{"10,00"});
  EXPECT_EQ(m.texts("bdtotal", "qtnovos"), Strings{"0"});
  EXPECT_EQ(m.texts("bdtotal", "qtinativos"), Strings{"5"});
  // Two prints in a row each start from zero.
  const report::PageModel again = print("progpontotab", in);
  EXPECT_EQ(again.texts("bdtotal", "vtotal"), Strings{"27,00"});
}

}  // namespace
}  // namespace lumenar::reports::test
