// The region sales and sales history panels over a small shop, their layouts
// replaced by recorders of the requests they hand; each request's statement is
// run again here and its rows compared with what the sale lines say.
//
// Regions: 11 "Centro" (client 100 "Cliente D'Avila"), 12 "Norte" (clients
// 101 "Maria 50% Silva" and 102 "João D'Ávila"); client 103 points at sector
// 99, which no 'Set' row holds. Sellers 2 (manager 1) and 4 (manager 3).
// Products 1 "Tinta" (group 1 "Tintas"), 2 "Prego" (group 2 "Ferragens").
// November sale lines on the period's first and last days count.
#include <map>
#include <set>

#include "platform/db/value.h"
#include "platform/forms/scripted_dialogs.h"
#include "reports/panels/region_sales.h"
#include "reports/panels/sales_history.h"
#include "tests/reports/reports_fixture.h"

namespace lumenar::reports::test {
namespace {

using Rows = std::vector<std::map<std::string, std::string>>;
using Strings = std::vector<std::string>;

// Shared seed and recorder for both panels. SalesHistoryTest derives from it and adds rows on top,
// so a sale line changed here can shift the expected lists of either panel.
class RegionHistoryTest : public ReportsTest {
 protected:
  // Requests in the order the clicks produced them. Tests that loop over cases clear it first, so
  // that regiao[0] belongs to the case at hand.
  std::vector<RegiaoRequest> regiao;

  void SetUp() override {
    // The base goes first: the two seller updates below change rows that must already exist, and
    // an update that matches nothing would leave the manager cases without lines.
    ReportsTest::SetUp();
    exec("update vendedor set gerente=1 where cod=2");
    exec("update vendedor set gerente=3 where cod=4");
    // The doubled quote is SQL's escape for one apostrophe. Type 51 is what the "client type" case
    // filters on; client 103 below is given no type.
    exec("insert into clientes (codigo, nome, setorend, tipo) values (102, 'João D''Ávila', 12, 51)");
    exec("insert into clientes (codigo, nome, setorend) values (103, 'Sem Setor', 99)");
    exec("insert into marca (codigo, nome) values (1, 'Marca Alfa')");
    exec("insert into grupopro (codigo, nome) values (1, 'Tintas')");
    exec("insert into grupopro (codigo, nome) values (2, 'Ferragens')");
    exec("insert into produtos (codigo, nome, marca, grupo, unidade, codfabrica) values (1, 'Tinta', 1, 1, 'GL', 'F1')");
    exec("insert into produtos (codigo, nome, marca, grupo, unidade, codfabrica) values (2, 'Prego', 1, 2, 'KG', 'F2')");
    // Product, kind, quantity, total, condition, client, seller, order, date, invoice.
    const std::tuple<int, const char*, int, int, int, int, int, int, const char*, int> lines[] = {
        {1, "V", 2, 20, 1, 100, 2, 10, "2026-11-01", 5},   // 1 first day
        {2, "M", 1, 10, 1, 100, 2, 11, "2026-11-30", 0},   // 2 counter sale, last day
        {1, "D", 1, 10, 1, 100, 2, 12, "2026-11-07", 0},   // 3 return
        {1, "V", 3, 30, 2, 101, 2, 13, "2026-11-08", 0},   // 4 not revenue
        {2, "V", 4, 40, 1, 101, 4, 14, "2026-11-09", 7},   // 5
        {1, "V", 5, 50, 1, 102, 4, 15, "2026-11-10", 0},   // 6
        {1, "V", 6, 60, 1, 103, 2, 16, "2026-11-11", 0},   // 7 no region
        {2, "V", 1, 5, 1, 100, 2, 17, "2026-10-15", 0},    // 8 before the period
        {2, "V", 1, 5, 1, 0, 2, 18, "2026-11-12", 0},      // 9 client without sector
    };
    int code = 1;
    for (const auto& [product, kind, qtde, total, cond, client, seller, order, date, nota] : lines)
      sale(code++, product, kind, qtde, total, cond, client, seller, order, date, nota);
    // Commits the seed but keeps the transaction open, so a later rollback cannot take these rows
    // away.
    conexao.IB_TVKTAB.commitRetaining();
    // The handler stores a copy, which lets a test rerun the statements after the click has
    // returned. It captures the fixture, so it must not be called once the fixture is gone.
    session.reports.regiao = [this](const RegiaoRequest& r) { regiao.push_back(r); };
    window->show();
  }
  void TearDown() override {
    window->close();
    ReportsTest::TearDown();
  }
  void sale(int code, int product, const char* kind, int qtde, int total, int cond, int client, int seller, int order,
            const char* date, int nota) {
    exec("insert into itenspedido (codigo, produto, vd, qtde, total, unitario, codpagto, codcli, empresa, vendedor, "
         "pedido, datavenda, nota) values (:c, :p, :vd, :q, :t, :u, :cp, :cli, 1, :v, :ped, :d, :n)",
         {{"c", std::int64_t{code}}, {"p", std::int64_t{product}}, {"vd", std::string(kind)}, {"q", std::int64_t{qtde}},
          {"t", std::int64_t{total}}, {"u", std::int64_t{qtde ? total / qtde : 0}}, {"cp", std::int64_t{cond}},
          {"cli", std::int64_t{client}}, {"v", std::int64_t{seller}}, {"ped", std::int64_t{order}},
          {"d", std::string(date)}, {"n", std::int64_t{nota}}});
  }
  // This overload hides the base class's two-argument fetch, which is why the base one is called
  // by its qualified name here and in marks().
  Rows fetch(const StockQuery& q) { return ReportsTest::fetch(q.sql, q.params); }

  // Opens the panel from its menu handler and sets a known starting point: all of November, sales,
  // any billing, by product group. Seller, manager, region, group and client are not set here, so
  // the tests rely on the opening itself to clear what an earlier case chose.
  RegionSalesPanel& openRegion() {
    // EXPECT and not ASSERT, because a failed ASSERT returns without a value and so cannot be used
    // in a function that returns a reference.
    EXPECT_TRUE(window->runOpener("Produtosvendidosporsetor1Click"));
    RegionSalesPanel& p = *window->regionSales;
    p.dtregiaoi.setDate(makeDate(2026, 11, 1));
    p.dtregiaof.setDate(makeDate(2026, 11, 30));
    resetLookup(p.dbclacli);
    p.tiporeg.setText("Venda");
    p.dbfatura.setText("Geral");
    p.regtotaliza.setText("Grupo de produtos");
    return p;
  }
  // The sale line totals a request lists, as "client:total", in its order.
  Strings listed(const RegiaoRequest& r) {
    Strings out;
    for (const auto& row : fetch(r.rows)) out.push_back(row.at("CODCLI") + ":" + row.at("TOTAL"));
    return out;
  }
  // The total statement must give one row even when no line matches; at(0) throws if there is
  // none.
  std::string total(const RegiaoRequest& r) { return fetch(r.total).at(0).at("TOTAL"); }
};

TEST_F(RegionHistoryTest, RegionFiltersChooseTheLines) {
  // Stands in for the client search window and answers with client 102. Only the case that clicks
  // lcliente gets to use it.
  session.clients.pickClient = [](const core::Session::ClientWindow::Pick&) {
    return std::optional<core::Session::ClientWindow::Picked>({102, "João D'Ávila", "", 0});
  };
  struct Case {
    const char* name;
    // Changes one filter, starting from the state openRegion leaves.
    std::function<void(RegionSalesPanel&)> set;
    std::set<std::string> lines;
  } const cases[] = {
      {"Venda counts V and M of revenue conditions, clients with a region, in the period",
       [](RegionSalesPanel&) {}, {"100:20", "100:10", "101:40", "102:50"}},
      {"Devolução counts D only", [](RegionSalesPanel& p) { p.tiporeg.setText("Devolução"); }, {"100:10"}},
      {"Troca finds none", [](RegionSalesPanel& p) { p.tiporeg.setText("Troca"); }, {}},
      {"seller", [](RegionSalesPanel& p) { resetLookup(p.regvende, 4); }, {"101:40", "102:50"}},
      {"manager", [](RegionSalesPanel& p) { resetLookup(p.dbgerente, 1); }, {"100:20", "100:10"}},
      {"region", [](RegionSalesPanel& p) { resetLookup(p.regregiao, 11); }, {"100:20", "100:10"}},
      {"group", [](RegionSalesPanel& p) { resetLookup(p.reggrupo, 2); }, {"100:10", "101:40"}},
      {"client type", [](RegionSalesPanel& p) { resetLookup(p.dbclacli, 51); },
       {"100:20", "100:10", "102:50"}},
      {"client picked by its code", [](RegionSalesPanel& p) { ASSERT_TRUE(p.lcliente.userClick()); }, {"102:50"}},
      {"Faturados", [](RegionSalesPanel& p) { p.dbfatura.setText("Faturados"); }, {"100:20", "101:40"}},
      {"A Faturar", [](RegionSalesPanel& p) { p.dbfatura.setText("A Faturar"); }, {"100:10", "102:50"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    regiao.clear();
    // Reopened for each case, otherwise seller 4 from one case would still be set when the next
    // chooses manager 1, and that pair is refused.
    RegionSalesPanel& p = openRegion();
    c.set(p);
    ASSERT_TRUE(p.BitBtn58.userClick());
    ASSERT_EQ(regiao.size(), 1u);
    const Strings got = listed(regiao[0]);
    EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), c.lines);
    // The set above swallows duplicates. If return 3 were listed beside counter sale 2, both would
    // read "100:10" and only this count, 5 against 4, would show it.
    EXPECT_EQ(got.size(), c.lines.size());
    // The total is taken over exactly the lines listed.
    Decimal sum;
    // Takes the part after the colon, so "101:40" adds 40.
    for (const std::string& line : got) sum += *Decimal::parse(line.substr(line.find(':') + 1));
    const std::string whole = total(regiao[0]);
    // The "Troca" case lists nothing, and the sum over no rows comes back as empty text; that
    // counts as zero, which equals the untouched sum.
    EXPECT_EQ(whole.empty() ? Decimal() : *Decimal::parse(whole), sum);
  }
}

TEST_F(RegionHistoryTest, RegionRefusesManagerWithSellerAndAReversedPeriod) {
  RegionSalesPanel& p = openRegion();
  resetLookup(p.regvende, 2);
  resetLookup(p.dbgerente, 1);
  // The expected message has to be registered before the click that raises it.
  dialogs.expectMessage("Escolha ou Gerente ou Vendedor");
  ASSERT_TRUE(p.BitBtn58.userClick());
  // Clears the manager so that the next click gets past the first refusal and reaches the period
  // check, where 30 November ends before 1 December begins.
  resetLookup(p.dbgerente, 0);
  p.dtregiaoi.setDate(makeDate(2026, 12, 1));
  dialogs.expectMessage("A data final é anterior à data inicial");
  ASSERT_TRUE(p.BitBtn58.userClick());
  // Covers both clicks: neither refusal handed a request to the layout.
  EXPECT_TRUE(regiao.empty());
  // "Sair" serves the production panel too: both go with pgrel.
  window->panel(kPageRegiao - 1).setVisible(true);
  ASSERT_TRUE(p.BitBtn59.userClick());
  EXPECT_FALSE(window->pgrel.visible());
  EXPECT_FALSE(p.box.visible());
  EXPECT_FALSE(window->panel(kPageRegiao - 1).visible());
}

TEST_F(RegionHistoryTest, EachTotalizationOrdersItsLinesAndNamesItsColumns) {
  struct Case {
    const char* totaliza;
    const char* column;  // what the lines are totalled by
    Strings order;       // region, then that column, line by line
  } const cases[] = {
      {"Grupo de produtos", "NOME4", {"Centro/Ferragens", "Centro/Tintas", "Norte/Ferragens", "Norte/Tintas"}},
      {"Região", "NOME", {"Centro/Centro", "Centro/Centro", "Norte/Norte", "Norte/Norte"}},
      {"Vendedor/Representante", "NOME6", {"Centro/Beto Vendas", "Centro/Beto Vendas", "Norte/Davi Quitado", "Norte/Davi Quitado"}},
      {"Produtos", "NOME1", {"Centro/Prego", "Centro/Tinta", "Norte/Prego", "Norte/Tinta"}},
      {"Clientes", "NOME2", {"Centro/Cliente D'Avila", "Centro/Cliente D'Avila", "Norte/João D'Ávila", "Norte/Maria 50% Silva"}},
  };
  // Captions no combo offers choose nothing.
  for (auto wrong : {&RegionSalesInput::kind, &RegionSalesInput::billing, &RegionSalesInput::totaliza}) {
    RegionSalesInput in;
    // The member pointer spoils one field per pass and leaves the rest of the input at its
    // defaults.
    in.*wrong = "Outro";
    EXPECT_FALSE(buildRegionSalesQuery(in));
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.totaliza);
    regiao.clear();
    RegionSalesPanel& p = openRegion();
    p.regtotaliza.setText(c.totaliza);
    ASSERT_TRUE(p.BitBtn58.userClick());
    ASSERT_EQ(regiao.size(), 1u);
    const RegiaoRequest& r = regiao[0];
    EXPECT_EQ(r.totaliza, c.totaliza);
    EXPECT_FALSE(r.itemLines);
    // Only the totals by product ask for code headings. The std::string makes this a comparison of
    // text, not of two pointers.
    EXPECT_EQ(r.codeHeadings, std::string(c.totaliza) == "Produtos");
    Strings got;
    for (const auto& row : fetch(r.rows)) got.push_back(row.at("NOME") + "/" + row.at(c.column));
    EXPECT_EQ(got, c.order);
  }
  // Every name under its own alias.
  const Rows rows = fetch(regiao[0].rows);
  const std::map<std::string, std::string> maria = rows.back();
  EXPECT_EQ(maria.at("NOME"), "Norte");
  EXPECT_EQ(maria.at("NOME1"), "Prego");
  EXPECT_EQ(maria.at("NOME2"), "Maria 50% Silva");
  EXPECT_EQ(maria.at("NOME3"), "Marca Alfa");
  EXPECT_EQ(maria.at("NOME4"), "Ferragens");
  EXPECT_EQ(maria.at("NOME6"), "Davi Quitado");
  EXPECT_EQ(maria.at("UNIDADE"), "KG");
  EXPECT_EQ(maria.at("PRODUTO"), "2");
}

TEST_F(RegionHistoryTest, RegionSharesSumToTheWholeTheShopSold) {
  RegionSalesPanel& p = openRegion();
  ASSERT_TRUE(p.BitBtn58.userClick());
  ASSERT_EQ(regiao.size(), 1u);
  const Decimal whole = *Decimal::parse(fetch(regiao[0].total).at(0).at("TOTAL"));
  // Counted here on their own terms: revenue sales (V, M) of November by
  // clients whose sector is a region.
  const Decimal independent = db::toDecimal(value(
      "select sum(i.total) from itenspedido i join clientes c on c.codigo = i.codcli "
      "join cancelamotivo s on s.codigo = c.setorend and s.tipo = 'Set' "
      "join condpagto cp on cp.codigo = i.codpagto and cp.receita = 'S' "
      "where i.vd in ('V', 'M') and i.datavenda between '2026-11-01' and '2026-11-30'"), 2);
  EXPECT_EQ(whole, independent);
  std::map<std::string, Decimal> byRegion;
  for (const auto& row : fetch(regiao[0].rows)) byRegion[row.at("NOME")] += *Decimal::parse(row.at("TOTAL"));
  Decimal shares;
  // Centro has 30 and Norte 90 of 120, giving 25 and 75. Shares keep four decimals and are rounded
  // to two only after adding, so small remainders do not spoil the 100.
  for (const auto& [region, sum] : byRegion) shares += sum.mulDiv(Decimal::fromInt(100), whole, 4);
  EXPECT_EQ(shares.rescaled(2), Decimal::fromInt(100));
  // The five spaces are the gaps around an empty client and an empty manager: two before the
  // client, one between them and two before the billing caption, as the filled title further down
  // shows.
  EXPECT_EQ(regiao[0].title, "Vendas por região em 01/11/2026 a 30/11/2026     Geral");

  session.clients.pickClient = [](const core::Session::ClientWindow::Pick&) {
    return std::optional<core::Session::ClientWindow::Picked>({100, "Cliente D'Avila", "", 0});
  };
  ASSERT_TRUE(p.lcliente.userClick());
  EXPECT_EQ(p.ncli.text(), "Cliente D'Avila");
  resetLookup(p.dbgerente, 1);
  ASSERT_TRUE(p.BitBtn58.userClick());
  EXPECT_EQ(regiao[1].title, "Vendas por região em 01/11/2026 a 30/11/2026  Cliente D'Avila Ana Admin  Geral");
  // The next opening forgets the client.
  openRegion();
  // p still refers to the window's one panel, so it sees what the reopening cleared.
  EXPECT_EQ(p.ncli.text(), "");
}

// Client 102 has orders 15, 20-24 and 31 (31 of seller 2, the rest of seller
// 4; 24 and 31 have two lines) and a return 26; client 101 has order 30 of
// seller 2. Product 3 "Alicate" (F3) shares group 2 with "Prego" (F2).
class SalesHistoryTest : public RegionHistoryTest {
 protected:
  // Both layout handlers write to this one list, so it shows which layout was chosen as well as
  // the order of the clicks.
  std::vector<std::pair<std::string, HistoricoRequest>> historico;  // the layout and its request

  void SetUp() override {
    RegionHistoryTest::SetUp();
    // Starts at 20 to stay clear of codes 1 to 9 from the base seed.
    int code = 20;
    for (int order : {20, 21, 22, 23, 24}) sale(code++, 1, "V", 1, 10, 1, 102, 4, order, "2026-09-01", 0);
    sale(code++, 2, "V", 2, 8, 1, 102, 4, 24, "2026-09-02", 0);
    // Numbered above 24 on purpose of the check: if returns took a place among the latest orders,
    // 26 would push out order 23.
    sale(code++, 1, "D", 1, 10, 1, 102, 4, 26, "2026-09-03", 0);
    // Client 102's highest order belongs to seller 2. Under seller 4 it must not use up a place,
    // so that client's three become 24, 23 and 22.
    sale(code++, 2, "V", 3, 12, 1, 102, 2, 31, "2026-09-04", 0);
    exec("insert into produtos (codigo, nome, marca, grupo, unidade, codfabrica) values (3, 'Alicate', 1, 2, 'UN', 'F3')");
    sale(code++, 3, "V", 1, 30, 1, 102, 2, 31, "2026-09-04", 0);
    sale(code++, 1, "V", 1, 10, 1, 101, 2, 30, "2026-09-05", 0);
    // This terminal's marks, and another's, left by other windows.
    exec("update itenspedido set seleciona='01-Caixa' where codigo in (1, 2)");
    exec("update itenspedido set seleciona='02-Outro' where codigo=5");
    // Committed so that a rollback during a failed run would return to these marks and not lose
    // them.
    conexao.IB_TVKTAB.commitRetaining();
    session.reports.historico = [this](const HistoricoRequest& r) { historico.emplace_back("historico", r); };
    session.reports.historicolista = [this](const HistoricoRequest& r) { historico.emplace_back("historicolista", r); };
  }
  SalesHistoryPanel& openHistory() {
    EXPECT_TRUE(window->runOpener("Histricodevendasporcliente1Click"));
    return *window->salesHistory;
  }
  // Chooses a client as a user would, through the search window. The stub stays installed after
  // the call and keeps the name as a bare pointer, so pass a string literal.
  void pick(std::int64_t code, const char* name) {
    session.clients.pickClient = [code, name](const core::Session::ClientWindow::Pick&) {
      return std::optional<core::Session::ClientWindow::Picked>({code, name, "", 0});
    };
    ASSERT_TRUE(window->salesHistory->lclihis.userClick());
  }
  // The lines a request lists, as "client:order", in its order.
  Strings orders(const HistoricoRequest& r) {
    Strings out;
    // One entry per sale line, not per order: order 24 of client 102 appears twice.
    for (const auto& row : fetch(r.rows)) out.push_back(row.at("CODCLI") + ":" + row.at("PEDIDO"));
    return out;
  }
  // Null and empty both count as unmarked. Each entry ends in a space, the last one too, so
  // expected texts need that trailing space.
  std::string marks() {
    std::string out;
    for (const auto& row : ReportsTest::fetch("select codigo, seleciona from itenspedido where seleciona is not null "
                                              "and seleciona<>'' order by codigo", {}))
      out += row.at("CODIGO") + "=" + row.at("SELECIONA") + " ";
    return out;
  }
};

TEST_F(SalesHistoryTest, EachClientGetsItsThreeLatestOrdersOfTheFilter) {
  struct Case {
    const char* name;
    std::optional<std::int64_t> client, seller;
    // A multiset, because orders 24 and 31 have two lines each and sequence is not checked here.
    // Seller 2's list shows that period, revenue condition and region play no part in this panel:
    // orders 17, 13 and 16 are in. Counter sale 11 and return 12 are not.
    std::multiset<std::string> lines;
  } const cases[] = {
      {"a client with seven orders: the three highest, returns left out", 102, std::nullopt,
       {"102:31", "102:31", "102:24", "102:24", "102:23"}},
      {"a seller: each client's own three of that seller", std::nullopt, 4,
       {"101:14", "102:24", "102:24", "102:23", "102:22"}},
      {"sale lines only, of every client of the seller", std::nullopt, 2,
       {"0:18", "100:17", "100:10", "101:30", "101:13", "102:31", "102:31", "103:16"}},
      {"client and seller", 101, 4, {"101:14"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    historico.clear();
    SalesHistoryPanel& p = openHistory();
    if (c.client) pick(*c.client, "Cliente");
    if (c.seller) resetLookup(p.hisvende, *c.seller);
    ASSERT_TRUE(p.BitBtn67.userClick());
    ASSERT_EQ(historico.size(), 1u);
    const Strings got = orders(historico[0].second);
    EXPECT_EQ(std::multiset<std::string>(got.begin(), got.end()), c.lines);
    // The request carries the seller's code as text, empty when no seller was chosen.
    EXPECT_EQ(historico[0].second.sellerCode, c.seller ? std::to_string(*c.seller) : "");
  }
  // Checked after all the runs: neither this terminal's marks nor the other one's were changed by
  // listing.
  EXPECT_EQ(marks(), "1=01-Caixa 2=01-Caixa 5=02-Outro ");
}

TEST_F(SalesHistoryTest, SheetOrListAndThePriceColumn) {
  SalesHistoryPanel& p = openHistory();
  pick(102, "João D'Ávila");
  // The label shows the code padded to six digits before the name.
  EXPECT_EQ(p.nclihis.text(), "000102-João D'Ávila");
  ASSERT_TRUE(p.BitBtn67.userClick());
  // The first click used the boxes as the opening leaves them, which gives the sheet without
  // prices; this one switches to the list.
  p.forpla.setChecked(false);
  p.impprecohis.setChecked(true);
  ASSERT_TRUE(p.BitBtn67.userClick());
  ASSERT_EQ(historico.size(), 2u);
  EXPECT_EQ(historico[0].first, "historico");
  EXPECT_FALSE(historico[0].second.printPrice);
  EXPECT_EQ(historico[1].first, "historicolista");
  EXPECT_TRUE(historico[1].second.printPrice);
  // The sheet keeps a product's orders together; the list follows the orders.
  auto sequence = [this](const HistoricoRequest& r) {
    Strings out;
    for (const auto& row : fetch(r.rows)) out.push_back(row.at("CODFABRICA") + ":" + row.at("PEDIDO"));
    return out;
  };
  // Groups go by name, Ferragens before Tintas. Inside a group F2 comes before F3, although
  // "Alicate" would precede "Prego" by name, and each product's orders run from the highest down.
  EXPECT_EQ(sequence(historico[0].second), (Strings{"F2:31", "F2:24", "F3:31", "F1:24", "F1:23"}));
  // Orders run from the highest down, and inside an order the group and factory code decide: order
  // 24 gives F2, then F1.
  EXPECT_EQ(sequence(historico[1].second), (Strings{"F2:31", "F3:31", "F2:24", "F1:24", "F1:23"}));
  const Rows rows = fetch(historico[1].second.rows);
  ASSERT_EQ(rows.size(), 5u);
  for (const char* column : {"CODCLI", "NCLI", "LOGRA", "ENDERECO", "NUMERO", "BAIRRO", "CEP", "CIDADE", "ESTADO",
                             "EMAIL", "CONTATO", "FONE", "NGPO", "CODFABRICA", "NOME", "DATAVENDA", "PEDIDO", "QTDE",
                             "UNITARIO"})
    EXPECT_TRUE(rows[0].count(column)) << column;
  // Client, product and group names need separate aliases in one row; the first row is Prego of
  // order 31.
  EXPECT_EQ(rows[0].at("NCLI"), "João D'Ávila");
  EXPECT_EQ(rows[0].at("NOME"), "Prego");
  EXPECT_EQ(rows[0].at("NGPO"), "Ferragens");
}

TEST_F(SalesHistoryTest, WithoutClientOrSellerNothingRunsAndAFailedRunLeavesTheMarks) {
  SalesHistoryPanel& p = openHistory();
  dialogs.expectMessage("Escolha o vendedor ou cliente");
  ASSERT_TRUE(p.BitBtn67.userClick());
  EXPECT_TRUE(historico.empty());
  // A client picked earlier is forgotten by the next opening.
  pick(102, "João D'Ávila");
  openHistory();
  EXPECT_EQ(p.nclihis.text(), "");
  dialogs.expectMessage("Escolha o vendedor ou cliente");
  ASSERT_TRUE(p.BitBtn67.userClick());

  // Replaces the recorder of the sheet, the layout an opened panel uses until forpla is unchecked,
  // with one that fails midway through the run.
  session.reports.historico = [](const HistoricoRequest&) { throw std::runtime_error("falha na impressão"); };
  resetLookup(p.hisvende, 4);
  // Calls the handler directly, so the exception is checked right where it leaves the panel's
  // code.
  EXPECT_THROW(p.BitBtn67Click(), std::runtime_error);
  EXPECT_EQ(marks(), "1=01-Caixa 2=01-Caixa 5=02-Outro ");
  // After the failed run the panel must still close normally.
  ASSERT_TRUE(p.BitBtn68.userClick());
  EXPECT_FALSE(window->pgrel.visible());
}

}  // namespace
}  // namespace lumenar::reports::test
