// The stock panels over a small shop, their layouts replaced by recorders of
// the requests they hand: each request's statement is run again here and its
// rows compared with what the sale and purchase lines say.
//
// Products: 1 "Tinta Azul" (brand 1, NCM 32091000, stock 10, min 5), 2 "Tinta
// Branca" (stock 0), 3 "Parafuso" (brand 2, stock -2), 4 "Prego" (stock 3,
// min 4, sold only in October), 5 "Martelo" (never sold), 6 "Broxa" (CTR1
// 'N'), 7 "Grande" (brand 1000000, stock 0), 8 "Lixa" (stock 8, min 8).
// November sale lines: product 1 V 10 (invoice), D 2, M 1 (coupon), V 100 of
// order 1, V 50 on a condition that is not revenue; product 3 V 4 (coupon,
// company 2, seller 4, client 101), T 3, B 1; product 8 V 2 on condition 3
// (revenue, not accounting). Purchases: product 1 C 20 in October
// (invoice), product 3 C 5 in November.
#include <algorithm>
#include <map>
#include <set>

#include "platform/forms/scripted_dialogs.h"
#include "reports/panels/best_sellers.h"
#include "reports/panels/filters.h"
#include "reports/panels/price_list.h"
#include "reports/panels/price_panels.h"
#include "reports/panels/sales_average.h"
#include "reports/panels/stock_totalization.h"
#include "tests/reports/reports_fixture.h"

namespace lumenar::reports::test {
namespace {

using CodeList = std::vector<std::int64_t>;
using forms::DialogResult;

// Drives the stock panels as a user would and checks the requests they build, not the printed
// pages. SetUp seeds the shop and replaces the layout hooks of the session with lambdas that store
// a copy of each request. A test then opens a panel through the window, sets its controls, clicks
// its print button and runs the stored statement again to compare rows. The vectors of requests
// grow with each click, so loops clear them first. Panels also keep some choices between openings,
// so a case must set the ones it depends on.
class StockPanelsTest : public ReportsTest {
 protected:
  std::vector<RmaisvdaRequest> maisvda;
  std::vector<MediaRequest> media;
  std::vector<TotalizacaoRequest> totalizacao;
  std::vector<AnaliseprecoRequest> analise;
  std::vector<CotacaoprecosRequest> cotacao;
  std::vector<std::pair<std::string, PriceListRequest>> lista;  // the layout and its request
  std::vector<QtdeminiRequest> minimo;

  void SetUp() override {
    ReportsTest::SetUp();
    // The three conditions differ in their accounting flag and stock flag: 1 has both, 2 neither,
    // 3 only the stock one. Conditions 1 and 2 are updated, so they must already exist after the
    // base SetUp.
    exec("update condpagto set geracontabil='S', movestoque='S' where codigo=1");
    exec("update condpagto set geracontabil='N', movestoque='N' where codigo=2");
    exec("insert into condpagto (codigo, nome, receita, geracontabil, movestoque) values (3, 'Prazo', 'S', 'N', 'S')");
    // The apostrophe in "Marca D'Beta" would break a statement that pasted the brand name between
    // quotes, and the seven-digit code checks that a large brand code can be filtered like a small
    // one.
    for (const auto& [code, name] : {std::pair{1, "Marca Alfa"}, std::pair{2, "Marca D'Beta"}, std::pair{1000000, "Marca Grande"}})
      exec("insert into marca (codigo, nome) values (:c, :n)", {{"c", std::int64_t{code}}, {"n", std::string(name)}});
    // Each group is named after its table and code, such as "grupopro 1", so a test can work out
    // the expected name from the code in the same row.
    for (const char* table : {"grupopro", "grupoprosub"})
      for (int code : {1, 2})
        exec(std::string("insert into ") + table + " (codigo, nome) values (:c, :n)",
             {{"c", std::int64_t{code}}, {"n", std::string(table) + " " + std::to_string(code)}});
    exec("insert into controle (codigo, nome) values (1, 'Controle 1')");
    // Code, name, brand, group, sub-group, supplier, stock, minimum, NCM, CTR1.
    const std::tuple<int, const char*, int, int, int, int, int, int, const char*, const char*> products[] = {
        {1, "Tinta Azul", 1, 1, 1, 200, 10, 5, "32091000", "S"}, {2, "Tinta Branca", 1, 1, 1, 200, 0, 0, "", "S"},
        {3, "Parafuso", 2, 2, 2, 201, -2, 0, "", "S"},           {4, "Prego", 2, 2, 2, 201, 3, 4, "", "S"},
        {5, "Martelo", 2, 2, 1, 201, 5, 0, "", "S"},             {6, "Broxa", 1, 1, 2, 200, 1, 0, "", "N"},
        {7, "Grande", 1000000, 1, 1, 200, 0, 0, "", "S"},        {8, "Lixa", 1, 2, 1, 201, 8, 8, "", "S"}};
    for (const auto& [code, name, brand, group, sub, supplier, stock, minimum, ncm, ctr1] : products)
      exec("insert into produtos (codigo, nome, marca, grupo, subgrupo, fornecedor, controle, estoque, qtminima, "
           "classificacaofiscal, ctr1, codfabrica, unidade, custo, valor1) values (:c, :n, :m, :g, :s, :f, 1, :e, :q, "
           ":ncm, :ctr1, :cf, 'UN', 5, 10)",
           {{"c", std::int64_t{code}}, {"n", std::string(name)}, {"m", std::int64_t{brand}}, {"g", std::int64_t{group}},
            {"s", std::int64_t{sub}}, {"f", std::int64_t{supplier}}, {"e", std::int64_t{stock}},
            {"q", std::int64_t{minimum}}, {"ncm", std::string(ncm)}, {"ctr1", std::string(ctr1)},
            {"cf", "F" + std::to_string(code)}});
    // Product, kind, quantity, value, cost, condition, client, company, seller, order, date, invoice, coupon.
    const std::tuple<int, const char*, int, int, int, int, int, int, int, int, const char*, int, int> lines[] = {
        {1, "V", 10, 100, 60, 1, 100, 1, 2, 10, "2026-11-05", 5, 0},
        {1, "D", 2, 20, 12, 1, 100, 1, 2, 11, "2026-11-06", 0, 0},
        {1, "M", 1, 10, 6, 1, 100, 1, 2, 12, "2026-11-07", 0, 7},
        {1, "V", 100, 1000, 600, 1, 100, 1, 2, 1, "2026-11-08", 0, 0},
        {1, "V", 50, 500, 300, 2, 100, 1, 2, 13, "2026-11-09", 0, 0},
        {3, "V", 4, 40, 20, 1, 101, 2, 4, 14, "2026-11-10", 0, 9},
        {3, "T", 3, 30, 15, 1, 101, 2, 4, 15, "2026-11-11", 0, 0},
        {3, "B", 1, 10, 5, 1, 101, 2, 4, 16, "2026-11-12", 0, 0},
        {4, "V", 1, 5, 2, 1, 100, 1, 2, 17, "2026-10-15", 8, 0},
        {8, "V", 2, 16, 10, 3, 100, 1, 2, 18, "2026-11-20", 6, 0}};
    int code = 1;
    // The cost is bound to both custototal and itemvlcompra, so cost and purchase value come out
    // equal in the best sellers test. The line code is a running number, while the order number
    // comes from the tuple; that matters because order 1 is treated specially by the best sellers.
    for (const auto& [product, kind, qtde, total, cost, cond, client, company, seller, order, date, nota, cupom] : lines)
      exec("insert into itenspedido (codigo, produto, vd, qtde, total, custototal, itemvlcompra, codpagto, codcli, "
           "empresa, vendedor, pedido, datavenda, nota, cupom) values (:c, :p, :vd, :q, :t, :ct, :ct, :cp, :cli, :e, "
           ":v, :ped, :d, :n, :cu)",
           {{"c", std::int64_t{code++}}, {"p", std::int64_t{product}}, {"vd", std::string(kind)},
            {"q", std::int64_t{qtde}}, {"t", std::int64_t{total}}, {"ct", std::int64_t{cost}},
            {"cp", std::int64_t{cond}}, {"cli", std::int64_t{client}}, {"e", std::int64_t{company}},
            {"v", std::int64_t{seller}}, {"ped", std::int64_t{order}}, {"d", std::string(date)},
            {"n", std::int64_t{nota}}, {"cu", std::int64_t{cupom}}});
    // This purchase has an invoice and the next one has none, which lets the totalization tell
    // invoiced stock movements from those still to be invoiced.
    exec("insert into itenscompra (codigo, produto, vd, qtde, condpagto, empresa, pedido, datacompra, nota) "
         "values (1, 1, 'C', 20, 1, 1, 20, '2026-10-01', 30)");
    exec("insert into itenscompra (codigo, produto, vd, qtde, condpagto, empresa, pedido, datacompra, nota) "
         "values (2, 3, 'C', 5, 1, 1, 21, '2026-11-15', 0)");
    conexao.IB_TVKTAB.commitRetaining();
    // The recorders have to be in place before a panel prints. Each stores the request by value,
    // so it can still be read after the click has returned.
    session.reports.rmaisvda = [this](const RmaisvdaRequest& r) { maisvda.push_back(r); };
    session.reports.media = [this](const MediaRequest& r) { media.push_back(r); };
    session.reports.totalizacao = [this](const TotalizacaoRequest& r) { totalizacao.push_back(r); };
    session.reports.analisepreco = [this](const AnaliseprecoRequest& r) { analise.push_back(r); };
    session.reports.cotacaoprecos = [this](const CotacaoprecosRequest& r) { cotacao.push_back(r); };
    // Both price list layouts record into one vector together with their name, so a test can see
    // which of the two the panel chose.
    session.reports.relproretrato = [this](const PriceListRequest& r) { lista.emplace_back("relproretrato", r); };
    session.reports.relproa = [this](const PriceListRequest& r) { lista.emplace_back("relproa", r); };
    session.reports.qtdemini = [this](const QtdeminiRequest& r) { minimo.push_back(r); };
    window->show();
  }
  // The window is closed while the session and database of the base fixture still exist.
  void TearDown() override {
    window->close();
    ReportsTest::TearDown();
  }

  // The rows of a request's statement, each column as text by name.
  std::vector<std::map<std::string, std::string>> fetch(const StockQuery& sq) { return ReportsTest::fetch(sq.sql, sq.params); }
  // Keeps the order of the statement, so comparing with a CodeList also checks the sorting. The
  // column must hold an integer in every row, since std::stoll throws on text that does not start
  // with a number.
  CodeList codes(const StockQuery& sq, const char* column = "CODIGO") {
    CodeList out;
    for (const auto& row : fetch(sq)) out.push_back(std::stoll(row.at(column)));
    return out;
  }
  // For tests where the order is of no interest. A set also hides duplicates, so a product listed
  // twice goes unnoticed here.
  std::set<std::int64_t> codeSet(const StockQuery& sq) {
    const CodeList c = codes(sq);
    return {c.begin(), c.end()};
  }

  // Sets the period to November 2026, the month of most seeded sales. The reference is taken only
  // after the opener has run, and the other controls are left as the panel shows them.
  BestSellersPanel& openBestSellers() {
    EXPECT_TRUE(window->runOpener("Maisvendidos1Click"));
    BestSellersPanel& p = *window->bestSellers;
    p.dtmaisini.setDate(makeDate(2026, 11, 1));
    p.dtmaisfim.setDate(makeDate(2026, 11, 30));
    return p;
  }
  StockTotalizationPanel& openTotalization() {
    EXPECT_TRUE(window->runOpener("otalizaodosestoque1Click"));
    StockTotalizationPanel& p = *window->stockTotalization;
    p.dtpedido.setDate(makeDate(2026, 11, 1));
    p.dtpedidof.setDate(makeDate(2026, 11, 30));
    return p;
  }
};

// By default product 1 counts 10 sold less 2 returned = 8. The M line adds 1 under "Geral" and
// stands alone under "Sem movimentação". "Notas" gives 10, because the return has no invoice and
// so is not subtracted. "Sem vendas" refers to the period: product 4 is listed although it sold in
// October. By value the order is 80, 40 and 16 for products 1, 3 and 8.
TEST_F(StockPanelsTest, BestSellersCountTheChosenLines) {
  // The quantity map holds just the products worth checking in a case; the full list of products
  // is checked through listed. An ASSERT inside set leaves only that lambda, and the loop goes on
  // with the click.
  struct Case {
    const char* name;
    std::function<void(BestSellersPanel&)> set;
    CodeList listed;  // in the report's order
    std::map<std::int64_t, const char*> quantity;
  } const cases[] = {
      {"defaults: sales less returns, order 1 and no revenue never count", [](BestSellersPanel&) {}, {1, 3, 8},
       {{1, "8"}, {3, "4"}, {8, "2"}}},
      {"Geral counts lines without movement", [](BestSellersPanel& p) { p.dbestoque.setText("Geral"); }, {1, 3, 8},
       {{1, "9"}}},
      {"Sem movimentação", [](BestSellersPanel& p) { p.dbestoque.setText("Sem movimentação"); }, {1}, {{1, "1"}}},
      {"Cupom", [](BestSellersPanel& p) { p.mop13.setText("Cupom"); }, {3}, {}},
      {"Notas", [](BestSellersPanel& p) { p.mop13.setText("Notas"); }, {1, 8}, {{1, "10"}}},
      {"Cupom ou Notas", [](BestSellersPanel& p) { p.mop13.setText("Cupom ou Notas"); }, {1, 3, 8}, {{1, "10"}}},
      {"Contábeis", [](BestSellersPanel& p) { p.dblancamentos.setText("Contábeis"); }, {1, 3}, {}},
      {"Não Contábeis", [](BestSellersPanel& p) { p.dblancamentos.setText("Não Contábeis"); }, {8}, {}},
      {"Sem vendas lists the products never sold", [](BestSellersPanel& p) { p.mop6.setChecked(true); },
       {6, 7, 5, 4, 2}, {{5, "0"}}},
      {"company", [](BestSellersPanel& p) { ASSERT_TRUE(p.dbmemp.userSelectText("Bela Vista Tintas")); }, {3}, {}},
      {"seller", [](BestSellersPanel& p) { ASSERT_TRUE(p.dbmven.userSelectText("Davi Quitado")); }, {3}, {}},
      {"brand", [](BestSellersPanel& p) { ASSERT_TRUE(p.dbmmar.userSelectText("Marca D'Beta")); }, {3}, {}},
      {"NCM", [](BestSellersPanel& p) { p.ncm.setText("32091000"); }, {1}, {}},
      {"NCM with an apostrophe", [](BestSellersPanel& p) { p.ncm.setText("3209'1000"); }, {}, {}},
      {"client type", [](BestSellersPanel& p) { ASSERT_TRUE(p.tipoclimaisvda.userSelectText("Atacado")); }, {1, 8}, {}},
      {"alphabetical", [](BestSellersPanel& p) { p.cbordemmais.setText("Alfabética"); }, {8, 3, 1}, {}},
      {"by value", [](BestSellersPanel& p) { p.cbordemmais.setText("Valor das Vendas"); }, {1, 3, 8}, {}},
      {"the period's first and last days count",
       [](BestSellersPanel& p) {
         // Product 3 sold on the 10th and product 8 on the 20th, so a period that left out either
         // end would lose one of them.
         p.dtmaisini.setDate(makeDate(2026, 11, 10));
         p.dtmaisfim.setDate(makeDate(2026, 11, 20));
       },
       {3, 8}, {{3, "4"}, {8, "2"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    maisvda.clear();
    BestSellersPanel& p = openBestSellers();
    // The choices stay between openings; each case starts from the defaults.
    p.dbestoque.setText("Com movimentação");
    p.mop13.setText("Geral");
    p.dblancamentos.setText("Geral");
    p.cbordemmais.setText("Qtde de Vendas");
    p.mop6.setChecked(false);
    // Runs after the defaults so that it overrides them. The lookups and the NCM are not put back
    // by hand: the NCM case expects product 1 right after the brand case chose brand 2, so opening
    // the panel has to clear those filters.
    c.set(p);
    ASSERT_TRUE(p.BitBtn13.userClick());
    ASSERT_EQ(maisvda.size(), 1u);
    EXPECT_EQ(codes(maisvda[0].rows), c.listed);
    std::map<std::int64_t, std::string> got;
    for (const auto& row : fetch(maisvda[0].rows)) got[std::stoll(row.at("CODIGO"))] = row.at("QTDE_PERIODO");
    // Parsed decimals are compared instead of text, so the number of decimal places the database
    // returns should not matter.
    for (const auto& [product, quantity] : c.quantity) EXPECT_EQ(Decimal::parse(got[product]), Decimal::parse(quantity)) << product;
  }
}

// The return takes its share off each sum: 100-20 = 80 in value and 60-12 = 48 in cost and in
// purchase value. Only seller 2's products remain, and grouping by supplier puts product 8 first,
// which is why product 1 is read from rows[1]. The blanks at the end of the title are the places
// of filters left unset, so they belong to the expected text.
TEST_F(StockPanelsTest, BestSellersReturnLowersValueAndCostAndTheRequestCarriesTheChoices) {
  BestSellersPanel& p = openBestSellers();
  ASSERT_TRUE(p.dbmven.userSelectText("Beto Vendas"));
  p.mop7.setText("Fornecedores");
  p.mop12.setChecked(false);
  p.opcmvcadastro.setChecked(true);
  ASSERT_TRUE(p.BitBtn13.userClick());
  ASSERT_EQ(maisvda.size(), 1u);
  const RmaisvdaRequest& r = maisvda[0];
  const auto rows = fetch(r.rows);
  ASSERT_EQ(rows.size(), 2u);
  const auto& tinta = rows[1];
  EXPECT_EQ(tinta.at("CODIGO"), "1");
  EXPECT_EQ(Decimal::parse(tinta.at("VALOR_TOTAL")), Decimal::parse("80"));
  EXPECT_EQ(Decimal::parse(tinta.at("CUSTO_TOTAL")), Decimal::parse("48"));
  EXPECT_EQ(Decimal::parse(tinta.at("IVLCOMPRA")), Decimal::parse("48"));
  EXPECT_EQ(r.title, "Prod. mais vendidos em 01/11/2026 a 30/11/2026 Beto Vendas   ");
  EXPECT_EQ(r.groupField, "NOMEFOR");
  EXPECT_FALSE(r.analytic);
  EXPECT_EQ(r.codeField, "CODIGO");
  EXPECT_FALSE(r.redefine);
  EXPECT_EQ(r.marca, 0);
  // Beto's lines, grouped by supplier: "Atacadão Sul" (product 8) before "Fornecedor Norte".
  EXPECT_EQ(codes(r.rows), (CodeList{8, 1}));
}

TEST_F(StockPanelsTest, BestSellersClientIsBoundByCode) {
  // Stands in for the client window and picks client 100 at once. The name contains an apostrophe,
  // which must appear in the field and the title but must not become part of the statement.
  session.clients.pickClient = [](const core::Session::ClientWindow::Pick&) {
    return std::optional<core::Session::ClientWindow::Picked>({100, "Cliente D'Avila", "", 0});
  };
  BestSellersPanel& p = openBestSellers();
  ASSERT_TRUE(p.lcliente.userClick());
  EXPECT_EQ(p.ednclimaisvd.text(), "000100-Cliente D'Avila");
  ASSERT_TRUE(p.BitBtn13.userClick());
  ASSERT_EQ(maisvda.size(), 1u);
  EXPECT_EQ(codes(maisvda[0].rows), (CodeList{1, 8}));
  // The parameter name in the SQL shows that the filter uses a bound value. The rows alone could
  // not tell this from a code pasted into the text.
  EXPECT_NE(maisvda[0].rows.sql.find(":vcli"), std::string::npos);
  EXPECT_EQ(maisvda[0].title, "Prod. mais vendidos em 01/11/2026 a 30/11/2026    000100-Cliente D'Avila");
  // "Filtro" forgets the client.
  ASSERT_TRUE(p.BitBtn61.userClick());
  // The second click adds to the vector, so its request is at index 1. Product 3, sold to client
  // 101, is listed again.
  ASSERT_TRUE(p.BitBtn13.userClick());
  EXPECT_EQ(codes(maisvda[1].rows), (CodeList{1, 3, 8}));
}

// The minimum's redefinition is asked of every user who may print the
// report, the right of operation control (O036) or not.
TEST_F(StockPanelsTest, MinimumRedefinitionIsAskedOfEveryUser) {
  // User 5 gets O006 alone and not O036, so the last two cases show that the missing right changes
  // neither the question nor the result.
  staff(5, "Edu Estoque", "1", {"O006"});
  struct Case {
    std::int64_t user;
    DialogResult answer;
    bool handed, redefine;
  } const cases[] = {{kAdmin, DialogResult::Yes, true, true},
                     {kAdmin, DialogResult::No, true, false},
                     {5, DialogResult::No, true, false},
                     {5, DialogResult::Yes, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.user << (c.answer == DialogResult::Yes ? " yes" : " no"));
    maisvda.clear();
    logIn(c.user);
    BestSellersPanel& p = openBestSellers();
    p.relMaisDefQtMin.setChecked(true);
    // The question has to be queued before the click. The answer decides only whether the request
    // redefines the limits; answering no still prints the report.
    dialogs.expectQuestion("O sistema vai refazer a qtde mínima atual", c.answer);
    if (!c.handed) dialogs.expectMessage("Opção não permitida para o usuário. Acesso 36");
    ASSERT_TRUE(p.BitBtn13.userClick());
    dialogs.verifyAllConsumed();
    ASSERT_EQ(maisvda.size(), c.handed ? 1u : 0u);
    if (c.handed) {
      EXPECT_EQ(maisvda[0].redefine, c.redefine);
    }
  }
  // The layout is a recorder here, so a negative minimum could only have been written by the panel
  // itself.
  EXPECT_EQ(count("select count(*) from produtos where qtminima < 0"), 0);
}

// The end, 31 October, lies one day before the start. Both panels must show the message and hand
// over no request, while equal dates are accepted, so the comparison has to refuse only an end
// strictly before the start.
TEST_F(StockPanelsTest, APeriodEndingBeforeItStartsIsRefused) {
  BestSellersPanel& b = openBestSellers();
  b.dtmaisfim.setDate(makeDate(2026, 10, 31));
  dialogs.expectMessage("A data final é anterior à data inicial");
  ASSERT_TRUE(b.BitBtn13.userClick());
  StockTotalizationPanel& t = openTotalization();
  t.dtpedidof.setDate(makeDate(2026, 10, 31));
  dialogs.expectMessage("A data final é anterior à data inicial");
  ASSERT_TRUE(t.BitBtn48.userClick());
  EXPECT_TRUE(maisvda.empty());
  EXPECT_TRUE(totalizacao.empty());
  // A period of one day is a period.
  t.dtpedidof.setDate(t.dtpedido.date());
  ASSERT_TRUE(t.BitBtn48.userClick());
  EXPECT_EQ(totalizacao.size(), 1u);
}

// The first boundary is the latest period start strictly before today: on Sunday 13 December it is
// the 6th, and on Monday it is the 13th. The same holds on the first day of a month, where 1
// December gives 1 November. Each further boundary goes back one period, so twelve quarters from 1
// December 2026 reach 1 December 2023. Quarters, half-years and years are counted from that month
// start and not from January.
TEST_F(StockPanelsTest, AverageBoundaries) {
  struct Case {
    Date today;
    AveragePeriod kind;
    Date b0, b1, b12;
  } const cases[] = {
      {makeDate(2026, 12, 13), AveragePeriod::Semanal, makeDate(2026, 12, 6), makeDate(2026, 11, 29),
       makeDate(2026, 9, 13)},
      {makeDate(2026, 12, 14), AveragePeriod::Semanal, makeDate(2026, 12, 13), makeDate(2026, 12, 6),
       makeDate(2026, 9, 20)},
      {makeDate(2026, 12, 1), AveragePeriod::Mensal, makeDate(2026, 11, 1), makeDate(2026, 10, 1),
       makeDate(2025, 11, 1)},
      {makeDate(2026, 3, 31), AveragePeriod::Mensal, makeDate(2026, 3, 1), makeDate(2026, 2, 1), makeDate(2025, 3, 1)},
      {makeDate(2026, 12, 14), AveragePeriod::Trimestral, makeDate(2026, 12, 1), makeDate(2026, 9, 1),
       makeDate(2023, 12, 1)},
      {makeDate(2026, 1, 1), AveragePeriod::Semestral, makeDate(2025, 12, 1), makeDate(2025, 6, 1),
       makeDate(2019, 12, 1)},
      {makeDate(2026, 12, 14), AveragePeriod::Anual, makeDate(2026, 12, 1), makeDate(2025, 12, 1),
       makeDate(2014, 12, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toBr(c.today));
    const auto b = averageBoundaries(c.today, c.kind);
    EXPECT_EQ(b[0], c.b0);
    EXPECT_EQ(b[1], c.b1);
    EXPECT_EQ(b[12], c.b12);
    // Neighbouring boundaries enclose the columns of the report, so they must get strictly
    // earlier; two equal ones would make an empty column.
    for (std::size_t k = 1; k < b.size(); ++k) EXPECT_LT(b[k], b[k - 1]);
  }
}

// Printed on 2 December 2026, the twelve months run from 1 December 2025 up to but not including 1
// December 2026. Column MES01 is the oldest and MES12 is November. Unlike the best sellers, the
// average counts order 1 and the condition that is not revenue: 10+100+50-2 = 158. Products
// without a sale in the span have no row.
TEST_F(StockPanelsTest, SalesAverageColumnsCarryTheirPeriods) {
  ASSERT_TRUE(window->runOpener("Mdiadevendas1Click"));
  SalesAveragePanel& p = *window->salesAverage;
  EXPECT_TRUE(p.medop2.checked());
  // Product 2 sold on the first day of the oldest period and on the day the span ends (not counted).
  exec("insert into itenspedido (codigo, produto, vd, qtde, codpagto, pedido, datavenda) values "
       "(50, 2, 'V', 3, 1, 20, '2025-12-01')");
  exec("insert into itenspedido (codigo, produto, vd, qtde, codpagto, pedido, datavenda) values "
       "(51, 2, 'V', 100, 1, 21, '2026-12-01')");
  // The date is passed in instead of being read from the clock, so the captions and columns stay
  // the same whenever the test runs.
  p.print(makeDate(2026, 12, 2));
  ASSERT_EQ(media.size(), 1u);
  const MediaRequest& r = media[0];
  EXPECT_EQ(r.periodCaptions[0], "01/12/2025");
  EXPECT_EQ(r.periodCaptions[10], "01/10/2026");
  EXPECT_EQ(r.periodCaptions[11], "01/11/2026");
  EXPECT_EQ(r.title, " Mensal ");
  std::map<std::int64_t, std::map<std::string, std::string>> byProduct;
  for (const auto& row : fetch(r.rows)) byProduct[std::stoll(row.at("PRODUTO"))] = row;
  // November: 10 + 100 + 50 sold, 2 returned; the M line does not count.
  EXPECT_EQ(Decimal::parse(byProduct.at(1).at("MES12")), Decimal::parse("158"));
  EXPECT_EQ(Decimal::parse(byProduct.at(4).at("MES11")), Decimal::parse("1"));
  EXPECT_EQ(Decimal::parse(byProduct.at(4).at("TOTAL")), Decimal::parse("1"));
  EXPECT_EQ(Decimal::parse(byProduct.at(3).at("MES12")), Decimal::parse("4"));
  EXPECT_FALSE(byProduct.contains(5));
  EXPECT_EQ(Decimal::parse(byProduct.at(2).at("MES01")), Decimal::parse("3"));
  EXPECT_EQ(Decimal::parse(byProduct.at(2).at("TOTAL")), Decimal::parse("3"));

  // On the 1st the month just ended is the last column; the seller filters lines.
  ASSERT_TRUE(p.dbmediavendedor.userSelectText("Davi Quitado"));
  p.print(makeDate(2026, 12, 1));
  ASSERT_EQ(media.size(), 2u);
  // Printed on 1 December, the span ends before 1 November, as in the boundaries test. Davi's
  // sales are all from November, so his list is empty; with the date used above product 3 would
  // appear.
  EXPECT_EQ(codes(media[1].rows, "PRODUTO"), CodeList{});
  EXPECT_EQ(media[1].title, "Davi Quitado Mensal ");
  // Printing also stores the chosen seller in the user's row of codigos, and there must be just
  // one such row.
  EXPECT_EQ(count("select count(*) from codigos where usuario=1 and vendedor=4"), 1);
}

// Purchases and returns add to the stock, sales take from it, and M lines do not count. For the
// whole of November product 1 starts with the 20 bought in October and moves by -10+2-100-50 =
// -158, ending at -138. "Faturado" takes lines with an invoice or coupon, "A Faturar" those with
// neither: product 3 then gets 5-3-1 = 1. The invoiced sale of product 8 stays out of "Faturado",
// as its condition is not an accounting one.
TEST_F(StockPanelsTest, StockTotalizationBalancesAddUp) {
  struct Case {
    const char* movement;
    std::map<std::int64_t, std::array<int, 3>> balances;  // before, period, after
    int firstDay = 1, lastDay = 30;                       // of November 2026
  } const cases[] = {
      // A sale on the first day and one on the last day lie inside the period.
      {"Geral", {{1, {-88, -50, -138}}, {3, {0, -8, -8}}, {4, {-1, 0, -1}}, {8, {0, 0, 0}}}, 9, 12},
      // A purchase on the last day too.
      {"Geral", {{1, {-138, 0, -138}}, {3, {0, -3, -3}}, {8, {0, 0, 0}}}, 10, 15},
      {"Geral", {{1, {20, -158, -138}}, {3, {0, -3, -3}}, {4, {-1, 0, -1}}, {5, {0, 0, 0}}, {8, {0, -2, -2}}}},
      {"Faturado", {{1, {20, -10, 10}}, {3, {0, -4, -4}}, {8, {0, 0, 0}}}},
      {"A Faturar", {{1, {0, -98, -98}}, {3, {0, 1, 1}}, {4, {0, 0, 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.movement);
    totalizacao.clear();
    StockTotalizationPanel& p = openTotalization();
    p.tpmovi.setText(c.movement);
    p.dtpedido.setDate(makeDate(2026, 11, c.firstDay));
    p.dtpedidof.setDate(makeDate(2026, 11, c.lastDay));
    ASSERT_TRUE(p.BitBtn48.userClick());
    ASSERT_EQ(totalizacao.size(), 1u);
    const auto rows = fetch(totalizacao[0].rows);
    // All eight products are listed, including those that did not move and the one whose CTR1 is
    // 'N'.
    EXPECT_EQ(rows.size(), 8u);
    for (const auto& row : rows) {
      const std::int64_t code = std::stoll(row.at("CODIGO"));
      const Decimal before = *Decimal::parse(row.at("ANTERIOR")), period = *Decimal::parse(row.at("QTDE_PERIODO")),
                    after = *Decimal::parse(row.at("TOTALGERAL"));
      // Holds for every row, also for the products the case does not name, so a line counted both
      // before and within the period, or in neither, shows up here.
      EXPECT_EQ(before + period, after) << code;
      if (const auto found = c.balances.find(code); found != c.balances.end()) {
        EXPECT_EQ(before, Decimal::fromInt(found->second[0])) << code;
        EXPECT_EQ(period, Decimal::fromInt(found->second[1])) << code;
        EXPECT_EQ(after, Decimal::fromInt(found->second[2])) << code;
      }
    }
  }
  const TotalizacaoRequest& r = totalizacao.back();
  EXPECT_EQ(r.title, "Estoque Geral  Periodo 01/11/2026 a 30/11/2026");
  EXPECT_EQ(r.stockPosition, "Positivo");
  EXPECT_EQ(r.codeField, "CODIGO");
  EXPECT_TRUE(r.showCost);
}

// The statement still lists products 5 and 4, which have no negative balance for company 2: the
// panel only hands on the stock position, and the layout picks the lines. The order is by name:
// Martelo, Parafuso, Prego. The title mentions the company but not the brand.
TEST_F(StockPanelsTest, StockTotalizationFiltersAndOptions) {
  StockTotalizationPanel& p = openTotalization();
  ASSERT_TRUE(p.empresatot.userSelectText("Bela Vista Tintas"));
  ASSERT_TRUE(p.dbtotmarca.userSelectText("Marca D'Beta"));
  p.tpestoque.setText("Negativo");
  p.opcusto.setChecked(false);
  p.totcodigo.setChecked(true);
  ASSERT_TRUE(p.BitBtn48.userClick());
  ASSERT_EQ(totalizacao.size(), 1u);
  const TotalizacaoRequest& r = totalizacao[0];
  EXPECT_EQ(codes(r.rows), (CodeList{5, 3, 4}));
  // Company 2's lines only: product 3 sold 4 + 3 + 1; its purchase was company 1's.
  for (const auto& row : fetch(r.rows))
    if (row.at("CODIGO") == "3") {
      EXPECT_EQ(Decimal::parse(row.at("TOTALGERAL")), Decimal::parse("-8"));
    }
  EXPECT_EQ(r.title, "Estoque Geral Bela Vista Tintas Periodo 01/11/2026 a 30/11/2026");
  EXPECT_EQ(r.stockPosition, "Negativo");
  EXPECT_EQ(r.codeField, "CODFABRICA");
  EXPECT_FALSE(r.showCost);
}

// The unit cost switch must leave the rows alone, so the first two cases expect the same order by
// name. Grouping changes the order itself, because the layout needs the products of a group next
// to each other.
TEST_F(StockPanelsTest, StockTotalizationSwitchesReachTheLayout) {
  struct Case {
    bool unitCost, byGroup;
    CodeList order;
  } const cases[] = {
      {false, false, {6, 7, 8, 5, 3, 4, 1, 2}},
      {true, false, {6, 7, 8, 5, 3, 4, 1, 2}},
      {false, true, {6, 7, 1, 2, 8, 5, 3, 4}},  // group 1 then group 2, by name inside each
  };
  // Both switches start unticked; later openings keep the user's choice.
  EXPECT_FALSE(openTotalization().opcustouni.checked());
  EXPECT_FALSE(openTotalization().mop72.checked());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.unitCost) + "/" + std::to_string(c.byGroup));
    totalizacao.clear();
    StockTotalizationPanel& p = openTotalization();
    p.opcustouni.setChecked(c.unitCost);
    p.mop72.setChecked(c.byGroup);
    ASSERT_TRUE(p.BitBtn48.userClick());
    ASSERT_EQ(totalizacao.size(), 1u);
    const TotalizacaoRequest& r = totalizacao[0];
    EXPECT_EQ(r.showUnitCost, c.unitCost);
    EXPECT_EQ(r.byGroup, c.byGroup);
    EXPECT_TRUE(r.showCost);
    EXPECT_EQ(codes(r.rows), c.order);
    // The group name is derived from the code in the same row, which catches a join that pairs a
    // product with the wrong group.
    for (const auto& row : fetch(r.rows))
      EXPECT_EQ(row.at("NGRU"), "grupopro " + row.at("GRUPO")) << row.at("CODIGO");
  }
  // The sales average prints no group totals, so it offers no such switch.
  ASSERT_TRUE(window->runOpener("Mdiadevendas1Click"));
  EXPECT_FALSE(window->salesAverage->medop10.visible());
}

// Without a choice the analysis lists all products, also the one with CTR1 'N'. Each choice
// narrows the list and adds "/name" to the title: brand 1 within group 1 leaves products 1, 2 and
// 6.
TEST_F(StockPanelsTest, PriceAnalysisAndQuotation) {
  ASSERT_TRUE(window->runOpener("Anlisedepreos1Click"));
  PriceAnalysisPanel& a = *window->priceAnalysis;
  ASSERT_TRUE(a.BitBtn15.userClick());
  ASSERT_EQ(analise.size(), 1u);
  EXPECT_EQ(codeSet(analise[0].rows), (std::set<std::int64_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(analise[0].title, "Relatório de análise de preços aplicados ");
  ASSERT_TRUE(a.commar.userSelectText("Marca Alfa"));
  ASSERT_TRUE(a.comgpo.userSelectText("grupopro 1"));
  ASSERT_TRUE(a.BitBtn15.userClick());
  EXPECT_EQ(codeSet(analise[1].rows), (std::set<std::int64_t>{1, 2, 6}));
  EXPECT_EQ(analise[1].title, "Relatório de análise de preços aplicados /Marca Alfa/grupopro 1");
  // The choices stay in the user's row and come back with the panel.
  EXPECT_EQ(count("select count(*) from codigos where usuario=1 and marca=1 and grupopro=1 and subgpopro is null"), 1);
  // Reads the user's row again, so the brand shown afterwards comes from what printing stored and
  // not from the control's old state.
  window->reloadUser();
  ASSERT_TRUE(window->runOpener("Anlisedepreos1Click"));
  EXPECT_EQ(shownText(a.commar), "Marca Alfa");
  EXPECT_EQ(shownText(a.comsub), "");

  // The options are opcota1, opneg, opcota2 and opcota3, and a product is listed if one of the
  // ticked ones fits it. The defaults take zero stock (2, 7), negative stock (3) and stock at or
  // below a set minimum: product 4 has 3 against 4, and product 8 has 8 against 8. With nothing
  // ticked there is no stock filter at all, so all products are listed.
  struct Case {
    const char* name;
    std::array<bool, 4> options;
    std::set<std::int64_t> listed;
  } const cases[] = {
      {"defaults", {true, true, true, false}, {2, 3, 4, 7, 8}},
      {"only a minimum set", {false, false, false, true}, {1, 4, 8}},
      {"none", {false, false, false, false}, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"zero stock", {true, false, false, false}, {2, 7}},
  };
  ASSERT_TRUE(window->runOpener("Cotaodepreos1Click"));
  QuotationPanel& q = *window->quotation;
  EXPECT_TRUE(q.opcota1.checked() && q.opneg.checked() && q.opcota2.checked() && !q.opcota3.checked());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cotacao.clear();
    q.opcota1.setChecked(c.options[0]);
    q.opneg.setChecked(c.options[1]);
    q.opcota2.setChecked(c.options[2]);
    q.opcota3.setChecked(c.options[3]);
    ASSERT_TRUE(q.BitBtn19.userClick());
    ASSERT_EQ(cotacao.size(), 1u);
    EXPECT_EQ(codeSet(cotacao[0].rows), c.listed);
    EXPECT_EQ(cotacao[0].title, "Relatório de análise e cotação de preços ");
  }
  // The options of the last case, zero stock alone, are still set. Products 2 and 7 fit them, and
  // the brand leaves only product 7.
  ASSERT_TRUE(q.DBLookupComboBox9.userSelectText("Marca Grande"));
  ASSERT_TRUE(q.BitBtn19.userClick());
  EXPECT_EQ(codeSet(cotacao.back().rows), (std::set<std::int64_t>{7}));
  EXPECT_EQ(cotacao.back().title, "Relatório de análise e cotação de preços /Marca Grande");
}

// Ticked columns fill the six slots in the order of their index, without gaps. A slot left over
// gets an empty heading and the field CTR7. Seven ticks keep indexes 0 to 5 and drop the last.
// Three columns still print on the portrait layout, while five switch to the landscape one.
// Product 6 is not listed in the cases because its CTR1 is 'N'.
TEST_F(StockPanelsTest, PriceListColumnsTakeTheFreeSlots) {
  using Slots = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* name;
    std::vector<int> ticked;  // pop indexes
    const char* stock;
    const char* layout;
    Slots slots;
    std::set<std::int64_t> listed;
  } const cases[] = {
      {"brand and two tables", {0, 1, 2}, "Geral", "relproretrato",
       {{"Marca", "NMAR"}, {"Tabela 1", "VALOR1"}, {"Tabela 2", "VALOR2"}, {"", "CTR7"}, {"", "CTR7"}, {"", "CTR7"}},
       {1, 2, 3, 4, 5, 7, 8}},
      {"five go landscape", {0, 1, 2, 3, 4}, "Positivo", "relproa",
       {{"Marca", "NMAR"}, {"Tabela 1", "VALOR1"}, {"Tabela 2", "VALOR2"}, {"Tabela 3", "VALOR3"},
        {"Tabela 4", "VALOR4"}, {"", "CTR7"}},
       {1, 4, 5, 8}},
      {"seven keep the first six", {0, 1, 2, 3, 4, 5, 6}, "Zerado", "relproa",
       {{"Marca", "NMAR"}, {"Tabela 1", "VALOR1"}, {"Tabela 2", "VALOR2"}, {"Tabela 3", "VALOR3"},
        {"Tabela 4", "VALOR4"}, {"Tabela 5", "VALOR5"}},
       {2, 7}},
      {"later options fill the first slots", {9, 13, 15}, "Negativo", "relproretrato",
       {{"P.Custo", "CUSTO"}, {"Cod.Fabrica", "CODFABRICA"}, {"Setor1", "SETOR"}, {"", "CTR7"}, {"", "CTR7"},
        {"", "CTR7"}},
       {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lista.clear();
    ASSERT_TRUE(window->runOpener("Listadepreos1Click"));
    PriceListPanel& p = *window->priceList;
    // A case with many columns leaves the format at "Paisagem", so each pass has to start again
    // from portrait for the switch to be seen.
    p.formato.setText("Retrato");
    // Visits every box and not just the ticked ones, since ticks from the case before would
    // otherwise take slots.
    for (std::size_t i = 0; i < p.pop.size(); ++i)
      p.pop[i].setChecked(std::find(c.ticked.begin(), c.ticked.end(), static_cast<int>(i)) != c.ticked.end());
    p.posest.setText(c.stock);
    ASSERT_TRUE(p.BitBtn9.userClick());
    ASSERT_EQ(lista.size(), 1u);
    EXPECT_EQ(lista[0].first, c.layout);
    EXPECT_EQ(p.formato.text(), std::string(c.layout) == "relproa" ? "Paisagem" : "Retrato");
    const PriceListRequest& r = lista[0].second;
    Slots slots;
    for (const PriceListSlot& slot : r.slots) slots.emplace_back(slot.heading, slot.field);
    EXPECT_EQ(slots, c.slots);
    EXPECT_EQ(codeSet(r.rows), c.listed);
    EXPECT_EQ(r.title, "Lista de preços de produtos   ");
  }
}

// Orders that group give the layout the fields to break on and a title height of 16; the others
// pass CTR7 and height 0. Within a group the products go by name. For "Grupo" the sub-group comes
// first: group 2 lists 8 and 5 of sub-group 1 before 3 and 4 of sub-group 2.
TEST_F(StockPanelsTest, PriceListOrdersAndFilters) {
  struct Case {
    const char* order;
    const char* groupFields;
    int titleHeight;
    bool subgroup;
    CodeList listed;
  } const cases[] = {{"Alfabética", "CTR7", 0, false, {7, 8, 5, 3, 4, 1, 2}},
                     {"Grupo", "NGPO;NSUB", 16, true, {7, 1, 2, 8, 5, 3, 4}},
                     {"Fornecedor", "NFOR", 16, false, {8, 5, 3, 4, 7, 1, 2}},
                     {"Código Interno", "CTR7", 0, false, {1, 2, 3, 4, 5, 7, 8}}};
  ASSERT_TRUE(window->runOpener("Listadepreos1Click"));
  PriceListPanel& p = *window->priceList;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    lista.clear();
    p.gpolisordem.setText(c.order);
    ASSERT_TRUE(p.BitBtn9.userClick());
    ASSERT_EQ(lista.size(), 1u);
    const PriceListRequest& r = lista[0].second;
    EXPECT_EQ(r.groupFields, c.groupFields);
    EXPECT_EQ(r.groupTitleHeight, c.titleHeight);
    EXPECT_EQ(r.groupTitleSubgroup, c.subgroup);
    EXPECT_EQ(codes(r.rows), c.listed);
  }
  lista.clear();
  ASSERT_TRUE(p.dbfornece.userSelectText("Fornecedor Norte"));
  ASSERT_TRUE(p.dbmarca.userSelectText("Marca Alfa"));
  ASSERT_TRUE(p.BitBtn9.userClick());
  // Product 6 has the same supplier and brand but stays out because of its CTR1, so both filters
  // are added to that rule and do not replace it.
  EXPECT_EQ(codeSet(lista[0].second.rows), (std::set<std::int64_t>{1, 2}));
  EXPECT_EQ(lista[0].second.title, "Lista de preços de produtos Fornecedor Norte Marca Alfa ");
  EXPECT_EQ(count("select count(*) from codigos where usuario=1 and fornecedor=200 and marca=1"), 1);
}

// A minimum above zero is what puts a product on the list: product 1 is there with stock 10
// against a minimum of 5. Ties within a supplier or brand go by name, so supplier 201 lists Lixa
// before Prego. The seeded products have no sector, which makes the order by sector the same as
// the order by name.
TEST_F(StockPanelsTest, BelowMinimumListsProductsWithAMinimum) {
  // Open quote lines: sales 'V' and 'O' of product 1 (one not 'R'), purchases 'C' of products 1 and 4 (one not 'R').
  const std::tuple<int, int, const char*, const char*, int> quotes[] = {
      {1, 1, "V", "R", 3}, {2, 1, "O", "R", 2}, {3, 1, "V", "X", 7}, {4, 1, "C", "R", 4}, {5, 4, "C", "F", 6}};
  for (const auto& [code, product, kind, rcp, qtde] : quotes)
    exec("insert into itensorca (codigo, produto, vd, rcp, qtde) values (:c, :p, :vd, :r, :q)",
         {{"c", std::int64_t{code}}, {"p", std::int64_t{product}}, {"vd", std::string(kind)}, {"r", std::string(rcp)},
          {"q", std::int64_t{qtde}}});
  struct Case {
    const char* order;
    CodeList listed;
  } const cases[] = {{"Cód. Original", {1, 4, 8}},
                     {"Alfabética", {8, 4, 1}},
                     {"Cód. Fornecedor", {1, 8, 4}},
                     {"Marca", {8, 1, 4}},
                     {"Setor", {8, 4, 1}}};
  ASSERT_TRUE(window->runOpener("Abaixodomnimo1Click"));
  BelowMinimumPanel& p = *window->belowMinimum;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    minimo.clear();
    p.Ordemmini.setText(c.order);
    ASSERT_TRUE(p.BitBtn95.userClick());
    ASSERT_EQ(minimo.size(), 1u);
    EXPECT_EQ(codes(minimo[0].rows), c.listed);
    EXPECT_FALSE(minimo[0].urgency);
    EXPECT_EQ(minimo[0].title, "Quantidade mínima de estoque");
  }
  // Uses the request of the last case, as the vector was cleared on each pass. Only quote lines
  // whose rcp is 'R' count: 'V' and 'O' give 3+2 = 5 in sales, without the 7 marked 'X', and
  // purchases give 4. Product 4 has only a line marked 'F', so it must show 0.
  for (const auto& row : fetch(minimo[0].rows)) {
    const bool first = row.at("CODIGO") == "1";
    EXPECT_EQ(Decimal::parse(row.at("QTVENDAS")), Decimal::fromInt(first ? 5 : 0)) << row.at("CODIGO");
    EXPECT_EQ(Decimal::parse(row.at("QTCOMPRAS")), Decimal::fromInt(first ? 4 : 0)) << row.at("CODIGO");
  }
  minimo.clear();
  ASSERT_TRUE(p.dbmin_fornece.userSelectText("Atacadão Sul"));
  // Ticking this sets the urgency flag and adds to the title; the rows are still those of the
  // supplier filter, products 4 and 8.
  p.opmin02.setChecked(true);
  ASSERT_TRUE(p.BitBtn95.userClick());
  ASSERT_EQ(minimo.size(), 1u);
  EXPECT_EQ(codeSet(minimo[0].rows), (std::set<std::int64_t>{4, 8}));
  EXPECT_TRUE(minimo[0].urgency);
  EXPECT_EQ(minimo[0].title, "Quantidade mínima de estoque - Qtde Urgência");
}

}  // namespace
}  // namespace lumenar::reports::test
