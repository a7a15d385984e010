// The sales and purchases per product (and the stock recount) over a small
// shop, its layout replaced by a recorder of the requests the panel hands it;
// each request's statement is run again here and its cells compared with
// what the lines say.
//
// Products: 1 "Areia" (brand 1, supplier 200, group/sub-group/control 1,
// company 1), 2 "Brita" (brand 2, supplier 201, group/sub-group/control 2,
// company 2), 3 "Cal" (no brand row, no supplier row, company 1).
// Areia: V 24 for 240 and D 2 for 24 in March 2026, V 0 for 12 in May 2026,
// V 6 on 31/12/2025, T 1 in June 2026; purchases C 50 for 250 and C 10 for
// 60 in early 2026, C 0 for 7 on 31/12/2026, C 5 on 01/12/2025; quote lines:
// R/V 4, R/O 1, R/P 7, and P/V 100 (not a reservation). Brita: V 24 for 48
// on 01/01/2026. Lines on a period's first and last days count in it.
#include <map>
#include <set>

#include "platform/forms/scripted_dialogs.h"
#include "reports/panels/sales_purchases.h"
#include "tests/reports/reports_fixture.h"

namespace lumenar::reports::test {
namespace sales_purchases_test {

using Row = std::map<std::string, std::string>;

class SalesPurchasesTest : public ReportsTest {
 protected:
  std::vector<VendacompraRequest> printed;

  void SetUp() override {
    ReportsTest::SetUp();
    reports.now = Timestamp{makeDate(2026, 8, 14), {}};
    for (const auto& [code, name] : {std::pair{1, "Marca Alfa"}, std::pair{2, "Marca D'Beta"}})
      exec("insert into marca (codigo, nome) values (:c, :n)", {{"c", std::int64_t{code}}, {"n", std::string(name)}});
    for (const char* table : {"grupopro", "grupoprosub", "controle"})
      for (int code : {1, 2})
        exec(std::string("insert into ") + table + " (codigo, nome) values (:c, :n)",
             {{"c", std::int64_t{code}}, {"n", std::string(table) + " " + std::to_string(code)}});
    // Code, name, brand, supplier, group/sub-group/control, company.
    const std::tuple<int, const char*, int, int, int, int> products[] = {
        {1, "Areia", 1, 200, 1, 1}, {2, "Brita", 2, 201, 2, 2}, {3, "Cal", 9, 999, 1, 1}};
    for (const auto& [code, name, brand, supplier, group, company] : products)
      exec("insert into produtos (codigo, nome, marca, fornecedor, grupo, subgrupo, controle, empresa, vlcompra, "
           "vlvenda) values (:c, :n, :m, :f, :g, :g, :g, :e, 5, 9)",
           {{"c", std::int64_t{code}}, {"n", std::string(name)}, {"m", std::int64_t{brand}},
            {"f", std::int64_t{supplier}}, {"g", std::int64_t{group}}, {"e", std::int64_t{company}}});
    const std::tuple<int, const char*, const char*, const char*, const char*> sales[] = {
        {1, "V", "24", "240", "2026-03-10"}, {1, "D", "2", "24", "2026-03-20"}, {1, "V", "0", "12", "2026-05-01"},
        {1, "V", "6", "72", "2025-12-31"},   {1, "T", "1", "9", "2026-06-01"},  {2, "V", "24", "48", "2026-01-01"}};
    int code = 1;
    for (const auto& [product, kind, qtde, total, date] : sales)
      exec("insert into itenspedido (codigo, produto, vd, qtde, total, pedido, datavenda, empresa) values (:c, :p, "
           ":vd, :q, :t, 10, :d, 2)",
           {{"c", std::int64_t{code++}}, {"p", std::int64_t{product}}, {"vd", std::string(kind)},
            {"q", *Decimal::parse(qtde)}, {"t", *Decimal::parse(total)}, {"d", std::string(date)}});
    const std::tuple<const char*, const char*, const char*> purchases[] = {
        {"50", "250", "2026-02-01"}, {"10", "60", "2026-03-01"}, {"0", "7", "2026-12-31"}, {"5", "25", "2025-12-01"}};
    for (const auto& [qtde, total, date] : purchases)
      exec("insert into itenscompra (codigo, produto, vd, qtde, total, pedido, datacompra) values (:c, 1, 'C', :q, "
           ":t, 20, :d)",
           {{"c", std::int64_t{code++}}, {"q", *Decimal::parse(qtde)}, {"t", *Decimal::parse(total)},
            {"d", std::string(date)}});
    const std::tuple<const char*, const char*, int> quotes[] = {{"R", "V", 4}, {"R", "O", 1}, {"R", "P", 7}, {"P", "V", 100}};
    for (const auto& [rcp, kind, qtde] : quotes)
      exec("insert into itensorca (codigo, orcamento, produto, rcp, vd, qtde) values (:c, 30, 1, :r, :vd, :q)",
           {{"c", std::int64_t{code++}}, {"r", std::string(rcp)}, {"vd", std::string(kind)}, {"q", std::int64_t{qtde}}});
    conexao.IB_TVKTAB.commitRetaining();
    session.reports.vendacompra = [this](const VendacompraRequest& r) { printed.push_back(r); };
    window->show();
  }
  void TearDown() override {
    window->close();
    ReportsTest::TearDown();
  }

  SalesPurchasesPanel& panel() { return *window->salesPurchases; }
  SalesPurchasesPanel& openSales() {
    EXPECT_TRUE(window->item("EstoqueEntradaSada1")->userClick());
    return panel();
  }
  // Prints and gives the rows of the one request it handed the layout, by product code.
  std::map<std::int64_t, Row> print() {
    printed.clear();
    EXPECT_TRUE(panel().BitBtn11.userClick());
    std::map<std::int64_t, Row> out;
    if (printed.size() != 1) {
      ADD_FAILURE() << printed.size() << " requests";
      return out;
    }
    for (const Row& r : fetch(printed[0].rows.sql, printed[0].rows.params)) out[std::stoll(r.at("PROCODIGO"))] = r;
    return out;
  }
  static std::set<std::int64_t> codes(const std::map<std::int64_t, Row>& rows) {
    std::set<std::int64_t> out;
    for (const auto& [c, r] : rows) out.insert(c);
    return out;
  }
};

bool same(const std::string& got, const char* expected) { return Decimal::parse(got) == Decimal::parse(expected); }

TEST_F(SalesPurchasesTest, EachColumnAddsUpTheLinesItCounts) {
  openSales();
  const auto rows = print();
  ASSERT_EQ(codes(rows), (std::set<std::int64_t>{1, 2, 3}));
  // Stock from every line: sales and returns, purchases, whatever their date.
  const std::pair<const char*, const char*> areia[] = {
      {"QTESTOQUE", "37"},           // -24 +2 -0 -6 (T counts nothing) +50 +10 +0 +5
      {"QTDVDARESERVADA", "-5"},     // R/V 4 and R/O 1; P/V 100 reserves nothing
      {"QTDCPARESERVADA", "7"},      // R/P 7
      {"QTESTOQUEDISP", "39"},       // 37 - 5 + 7
      {"QTVENDIDA", "22"},           // 24 - 2 + 0 in 2026
      {"VLTOTVENDIDA", "228"},       // 240 - 24 + 12
      {"MEDQTVENDIDA", "1.833"},     // 22 / 12
      {"MEDVLVENDIDA", "19"},        // 228 / 12
      {"QTCOMPRADA", "60"},          // 50 + 10 + 0 in 2026
      {"VLTOTCOMPRADA", "317"},      // 250 + 60 + 7
      {"VLMEDCUSTOPONDERADA", "5.5"},  // (5 + 6) / 2: the line without a quantity stays out
      {"VLMEDVDAPONDERADA", "-0.66666"},  // (10 - 12 + 0) / 3 over V, D and T; V 0 stays out
      {"CUSTOUNIT", "5"},
      {"VENDAUNIT", "9"}};
  for (const auto& [column, expected] : areia) EXPECT_TRUE(same(rows.at(1).at(column), expected)) << column << " " << rows.at(1).at(column);
  EXPECT_EQ(rows.at(1).at("PROMARCA"), "Marca Alfa");
  EXPECT_EQ(rows.at(1).at("PROFORNECE"), "Fornecedor Norte");
  // A product without brand or supplier rows is still recounted, with zeros.
  EXPECT_EQ(rows.at(3).at("PROMARCA"), "");
  EXPECT_EQ(rows.at(3).at("PROFORNECE"), "");
  EXPECT_TRUE(same(rows.at(3).at("QTESTOQUE"), "0"));
  EXPECT_TRUE(same(rows.at(3).at("VLMEDVDAPONDERADA"), "0"));
  // In the name's order.
  std::vector<std::string> names;
  for (const Row& r : fetch(printed[0].rows.sql, printed[0].rows.params)) names.push_back(r.at("PRONOME"));
  EXPECT_EQ(names, (std::vector<std::string>{"Areia", "Brita", "Cal"}));
  EXPECT_EQ(printed[0].title, "Relatório analítico de Vendas e Compras - 01/01/2026 a 31/12/2026");
}

TEST_F(SalesPurchasesTest, QtdeMesesIsAWholeNumberOfOneToTwelve) {
  const std::pair<const char*, const char*> cases[] = {
      {"12", "2"}, {"6", "4"}, {"01", "24"}, {" 3 ", "8"},
      {"abc", nullptr}, {"0", nullptr}, {"13", nullptr}, {"", nullptr}, {"1,5", nullptr}, {"-2", nullptr}};
  for (const auto& [typed, average] : cases) {
    SCOPED_TRACE(typed);
    SalesPurchasesPanel& p = openSales();
    p.lb092.setText(typed);
    if (!average) {
      dialogs.expectMessage(kBadMonths);
      printed.clear();
      ASSERT_TRUE(p.BitBtn11.userClick());
      EXPECT_TRUE(printed.empty());
      continue;
    }
    const auto rows = print();
    ASSERT_TRUE(rows.contains(2));
    EXPECT_TRUE(same(rows.at(2).at("MEDQTVENDIDA"), average)) << rows.at(2).at("MEDQTVENDIDA");
    EXPECT_TRUE(same(rows.at(2).at("QTVENDIDA"), "24"));
  }
}

TEST_F(SalesPurchasesTest, FiltersChooseProductsByTheirOwnRegistryAndCompany) {
  struct Case {
    const char* name;
    std::function<void(SalesPurchasesPanel&)> set;
    std::set<std::int64_t> listed;
    const char* slot;  // the CODIGOS column the choice is kept in, with key 2 (or 1 for the supplier)
    const char* title;
  } const cases[] = {
      {"none", [](SalesPurchasesPanel&) {}, {1, 2, 3}, nullptr, ""},
      {"brand", [](SalesPurchasesPanel& p) { ASSERT_TRUE(p.vdamar.userSelectText("Marca D'Beta")); }, {2}, "MARCA",
       " - Marca D'Beta"},
      {"group", [](SalesPurchasesPanel& p) { ASSERT_TRUE(p.vdagpo.userSelectText("grupopro 2")); }, {2}, "GRUPOPRO",
       " - grupopro 2"},
      {"sub-group", [](SalesPurchasesPanel& p) { ASSERT_TRUE(p.vdasubgpo.userSelectText("grupoprosub 2")); }, {2},
       "SUBGPOPRO", " - grupoprosub 2"},
      {"control", [](SalesPurchasesPanel& p) { ASSERT_TRUE(p.vdacpaControle.userSelectText("controle 2")); }, {2},
       "GRUPOCTA", " - controle 2"},
      {"supplier", [](SalesPurchasesPanel& p) { ASSERT_TRUE(p.vdacpafornecedor.userSelectText("Atacadão Sul")); }, {2},
       "FORNECEDOR", " - Atacadão Sul"},
      // The lines of Areia are all of company 2: the product's own company counts.
      {"company", [](SalesPurchasesPanel& p) { ASSERT_TRUE(p.vdacpaEmpresa.userSelectText("Bela Vista Tintas")); },
       {2}, nullptr, " - Bela Vista Tintas"},
      {"seller names the report only",
       [](SalesPurchasesPanel& p) { ASSERT_TRUE(p.lb072.userSelectText("Beto Vendas")); }, {1, 2, 3}, nullptr,
       " - Beto Vendas"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("update codigos set marca=null, grupopro=null, subgpopro=null, grupocta=null, fornecedor=null where usuario=1");
    conexao.IB_TVKTAB.commitRetaining();
    SalesPurchasesPanel& p = openSales();
    c.set(p);
    EXPECT_EQ(codes(print()), c.listed);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].title, std::string("Relatório analítico de Vendas e Compras - 01/01/2026 a 31/12/2026") + c.title);
    for (const char* slot : {"MARCA", "GRUPOPRO", "SUBGPOPRO", "GRUPOCTA", "FORNECEDOR"}) {
      const db::Value kept = value(std::string("select ") + slot + " from codigos where usuario=1");
      const std::int64_t expected = std::string_view(slot) == "FORNECEDOR" ? 201 : 2;
      if (c.slot && std::string_view(slot) == c.slot)
        EXPECT_EQ(db::toInt64(kept), expected) << slot;
      else
        EXPECT_TRUE(db::isNull(kept)) << slot;
    }
  }
}

TEST_F(SalesPurchasesTest, TheOpenersSetThePageAndTheRecountKeepsThePeriod) {
  // The control comes from the user's row on "Vendas / Compras"; the others start cleared.
  exec("update codigos set grupocta=2, marca=1 where usuario=1");
  conexao.IB_TVKTAB.commitRetaining();
  SalesPurchasesPanel& p = openSales();
  EXPECT_EQ(shownText(p.vdacpaControle), "controle 2");
  EXPECT_EQ(shownText(p.vdamar), "");
  EXPECT_EQ(p.perINIVdaCpa.date(), makeDate(2026, 1, 1));
  EXPECT_EQ(p.perFIMVdaCpa.date(), makeDate(2026, 12, 31));
  EXPECT_TRUE(p.lb092.visible() && p.lb072.visible() && p.lperiodo.visible());
  EXPECT_EQ(p.box.caption(), "Configurações para Vendas e Compras");
  EXPECT_EQ(window->page(kPageRecontagem).caption(), "Vendas/Compras");
  EXPECT_TRUE(window->pgrel.visible() && p.box.visible());

  // Leaving the end date puts the months back to 12.
  p.lb092.setText("3");
  ASSERT_TRUE(p.perFIMVdaCpa.setFocus());
  ASSERT_TRUE(p.perINIVdaCpa.setFocus());
  EXPECT_EQ(p.lb092.text(), "12");

  ASSERT_TRUE(p.perINIVdaCpa.userSetDate(makeDate(2025, 12, 1)));
  ASSERT_TRUE(p.perFIMVdaCpa.userSetDate(makeDate(2025, 12, 31)));
  ASSERT_TRUE(p.lb072.userSelectText("Beto Vendas"));
  ASSERT_TRUE(window->item("RecontagemdoEstoque1")->userClick());
  EXPECT_FALSE(p.lb092.visible() || p.lb072.visible() || p.lperiodo.visible());
  EXPECT_EQ(shownText(p.vdacpaControle), "");
  EXPECT_EQ(p.box.caption(), "Configurações para recontagem do estoque");
  EXPECT_EQ(window->page(kPageRecontagem).caption(), "Recontagem");
  // The December 2025 sale of Areia, averaged over the year's months; the
  // seller, hidden, no longer names the report.
  auto rows = print();
  EXPECT_TRUE(same(rows.at(1).at("QTVENDIDA"), "6"));
  EXPECT_TRUE(same(rows.at(1).at("MEDQTVENDIDA"), "0.5"));
  EXPECT_TRUE(same(rows.at(1).at("QTCOMPRADA"), "5"));
  EXPECT_EQ(printed[0].title, "Relatório analítico de Vendas e Compras - 01/12/2025 a 31/12/2025");

  // "Relação de produtos" shows the page as it was left.
  ASSERT_TRUE(p.vdamar.userSelectText("Marca Alfa"));
  ASSERT_TRUE(p.BitBtn12.userClick());
  EXPECT_FALSE(window->pgrel.visible() || p.box.visible());
  ASSERT_TRUE(window->item("Relaodeprodutos1")->userClick());
  EXPECT_TRUE(window->pgrel.visible() && p.box.visible());
  EXPECT_EQ(window->pgrel.activePageIndex(), kPageRecontagem);
  EXPECT_EQ(shownText(p.vdamar), "Marca Alfa");
  EXPECT_EQ(p.perINIVdaCpa.date(), makeDate(2025, 12, 1));
  EXPECT_EQ(window->page(kPageRecontagem).caption(), "Recontagem");
  EXPECT_EQ(codes(print()), (std::set<std::int64_t>{1}));
}

TEST_F(SalesPurchasesTest, FirstShownAsAProductListItIsTheRecountOfTheCurrentYear) {
  ASSERT_TRUE(window->item("Relaodeprodutos1")->userClick());
  SalesPurchasesPanel& p = panel();
  EXPECT_TRUE(p.box.visible());
  EXPECT_FALSE(p.lb092.visible());
  EXPECT_EQ(p.perINIVdaCpa.date(), makeDate(2026, 1, 1));
  EXPECT_EQ(p.perFIMVdaCpa.date(), makeDate(2026, 12, 31));
  EXPECT_TRUE(same(print().at(1).at("QTVENDIDA"), "22"));
}

TEST_F(SalesPurchasesTest, AnEndBeforeTheStartIsRefusedBeforeAnything) {
  SalesPurchasesPanel& p = openSales();
  ASSERT_TRUE(p.vdamar.userSelectText("Marca Alfa"));
  ASSERT_TRUE(p.perFIMVdaCpa.userSetDate(makeDate(2025, 12, 31)));
  dialogs.expectMessage("A data final é anterior à data inicial");
  ASSERT_TRUE(p.BitBtn11.userClick());
  EXPECT_TRUE(printed.empty());
  EXPECT_TRUE(db::isNull(value("select marca from codigos where usuario=1")));
}

}  // namespace sales_purchases_test
}  // namespace lumenar::reports::test
