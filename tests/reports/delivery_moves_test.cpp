// The delivery panel's load sheets and the small product reports (returns,
// stock adjustments, suppressed purchases) over a small shop, their layouts
// replaced by recorders of the requests they hand; each request's statement
// is run again here and its rows compared with the lines the shop holds.
//
// Carriers 1 "Rápido Sul", 2 "Entregas D'Ávila"; groups 1 "Cimentos", 2
// "Tintas". Products (brand 1): 1 "Areia" F9, 2 "Cimento" F1, 4 "Brita" F5
// (group 1), 3 "Tinta Azul" F3 (group 2); suppliers 200 (1, 2, 4), 201 (3).
// Open orders (RCP 'R'): 500 client 100, seller 2, carrier 1, load "abc"
// (products 1, 3); 501 client 101, seller 4, carrier 1, load "ABC" (2, 4);
// 502 client 100, seller 2, carrier 2, load "D'ÁGUA" (1). Order 503 has no
// carrier, quote 504 is not kept for delivery: neither ever appears.
// Sale lines with a carrier: order 20 (client 100, seller 2, carrier 1, load
// "abc", products 1 and 3), 21 (client 101, seller 4, carrier 1, "ABC",
// product 2), 22 (client 100, seller 2, carrier 2, "xyz"); 23 has no carrier.
// Titles: order 20 twice (50 + 30), 21 (40), 22 (10), 24 without carrier.
// Returns and adjustments (2024): return of order 30 (product 1, 10/03),
// 33 (product 3, 31/03), 31 (product 2, 01/04); order 1 lines (adjustments)
// on 12/03 (a return of product 3), 31/03 (a sale of product 2) and 29/02; a
// sale of order 32 on 15/03. Suppressed purchase lines: purchase 600 from
// supplier 200 (product 1), 601 from 201 (product 3); the suppressed line of
// sale 602 and the bought line of 600 are none.
#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "platform/forms/scripted_dialogs.h"
#include "reports/panels/delivery_products.h"
#include "reports/panels/product_moves.h"
#include "tests/reports/reports_fixture.h"

namespace lumenar::reports::test {
namespace delivery_moves_detail {

using Rows = std::vector<std::map<std::string, std::string>>;
using Codes = std::vector<std::int64_t>;

// One request a layout was handed: the layout, its rows' statement and title.
struct Handed {
  // The name the recorder gives the layout; the tests tell the sheets apart by it.
  std::string layout;
  StockQuery rows;
  std::string title;
  // Filled for relentrega alone; the other layouts leave it empty.
  std::string impcod;
  // Taken from relentregauf alone; it stays false for the other layouts.
  bool analytic = false;
};

// Runs the load sheets and product reports from the window's own menu items and buttons, and
// checks the rows their statements select. SetUp fills the shop, commits it and replaces every
// layout hook with a recorder that appends to handed. Tests open a panel or answer a prompt, then
// look at layouts() for which sheets came and in what order. After that, column() and orders() run
// a recorded statement again and reduce its rows to codes. The list is not emptied by printing, so
// tests clear it between runs.
class DeliveryMovesTest : public ReportsTest {
 protected:
  // One entry per sheet in the order handed over; for the load sheets that is products, cities
  // and, once invoiced, titles.
  std::vector<Handed> handed;

  void SetUp() override {
    ReportsTest::SetUp();
    exec("insert into marca (codigo, nome) values (1, 'Marca Alfa')");
    exec("insert into transportadora (codigo, nome, veiculo, placa) values (1, 'Rápido Sul', 'Caminhão', 'ABC1D23')");
    exec("insert into transportadora (codigo, nome, veiculo, placa) values (2, 'Entregas D''Ávila', 'Van', 'XYZ9K87')");
    exec("insert into grupopro (codigo, nome) values (1, 'Cimentos')");
    exec("insert into grupopro (codigo, nome) values (2, 'Tintas')");
    // Code, name, group, factory code, supplier. Within group 1 the three sortable columns
    // disagree on purpose: by factory code 2, 4, 1, by name 1, 4, 2, by code 1, 2, 4. A sheet
    // sorted by the wrong column therefore cannot pass.
    const std::tuple<int, const char*, int, const char*, int> products[] = {{1, "Areia", 1, "F9", 200},
                                                                            {2, "Cimento", 1, "F1", 200},
                                                                            {3, "Tinta Azul", 2, "F3", 201},
                                                                            {4, "Brita", 1, "F5", 200}};
    for (const auto& [code, name, group, fab, supplier] : products)
      exec(
          "insert into produtos (codigo, nome, grupo, codfabrica, marca, fornecedor, unidade, peso, pesob, custo, "
          "valor1, margem1) values (:c, :n, :g, :f, 1, :s, 'UN', 2, 3, 5, 10, 100)",
          {{"c", std::int64_t{code}},
           {"n", std::string(name)},
           {"g", std::int64_t{group}},
           {"f", std::string(fab)},
           {"s", std::int64_t{supplier}}});
    // Order, kind, RCP, client, seller, carrier (0: none), condition, load, products.
    struct Header {
      int code;
      const char* vo;
      // An empty text is stored as null, not as an empty string.
      const char* rcp;
      int client, seller, carrier, condition;
      const char* load;
      // The item kind is separate from the order's own: an 'S' line may sit in a purchase or in a
      // sale, and the suppressed purchases report has to look at both.
      std::vector<std::pair<int, const char*>> items;  // product, item kind
    };
    // The loads "abc" and "ABC" differ only in case, and "D'ÁGUA" brings an apostrophe and an
    // accent, so the load filter is tried on all three. Orders 503 and 504 use the load "abc" as
    // well, which shows that a matching load alone does not list an order.
    const Header headers[] = {
        {500, "V", "R", 100, 2, 1, 1, "abc", {{1, "V"}, {3, "V"}}},
        {501, "V", "R", 101, 4, 1, 1, "ABC", {{2, "V"}, {4, "V"}}},
        {502, "V", "R", 100, 2, 2, 2, "D'ÁGUA", {{1, "V"}}},
        {503, "V", "R", 100, 2, 0, 1, "abc", {{1, "V"}}},
        {504, "O", "", 100, 2, 1, 1, "abc", {{2, "V"}}},
        // Purchases (the client is the supplier) with suppressed lines, and a
        // sale whose suppressed line is no purchase.
        {600, "C", "", 200, 2, 0, 1, "", {{1, "S"}, {2, "C"}}},
        {601, "C", "", 201, 4, 0, 1, "", {{3, "S"}}},
        {602, "V", "", 100, 2, 0, 1, "", {{4, "S"}}},
    };
    // Runs on across all the orders, so each item line gets its own code.
    int item = 1;
    for (const Header& h : headers) {
      exec(
          "insert into orcamento (codigo, vo, rcp, codcli, vendedor, entregador, codpagto, carga, dtorca) values "
          "(:c, :vo, :rcp, :cli, :v, :e, :cp, :carga, '2024-05-01')",
          {{"c", std::int64_t{h.code}},
           {"vo", std::string(h.vo)},
           {"rcp", *h.rcp ? db::Value{std::string(h.rcp)} : db::Value{}},
           {"cli", std::int64_t{h.client}},
           {"v", std::int64_t{h.seller}},
           {"e", h.carrier ? db::Value{std::int64_t{h.carrier}} : db::Value{}},
           {"cp", std::int64_t{h.condition}},
           {"carga", std::string(h.load)}});
      // Every line has quantity 2 and total 20; only the product and the kind vary.
      for (const auto& [product, kind] : h.items)
        exec("insert into itensorca (codigo, orcamento, produto, qtde, total, vd) values (:c, :o, :p, 2, 20, :vd)",
             {{"c", std::int64_t{item++}},
              {"o", std::int64_t{h.code}},
              {"p", std::int64_t{product}},
              {"vd", std::string(kind)}});
    }
    // Code, order, product, kind, client, seller, carrier (0: none), load, invoice, date.
    const std::tuple<int, int, int, const char*, int, int, int, const char*, int, const char*> lines[] = {
        {1, 20, 1, "V", 100, 2, 1, "abc", 900, "2024-05-02"}, {2, 20, 3, "V", 100, 2, 1, "abc", 900, "2024-05-02"},
        {3, 21, 2, "V", 101, 4, 1, "ABC", 901, "2024-05-02"}, {4, 22, 1, "V", 100, 2, 2, "xyz", 902, "2024-05-02"},
        {5, 23, 1, "V", 100, 2, 0, "abc", 903, "2024-05-02"}, {10, 30, 1, "D", 100, 2, 0, "", 0, "2024-03-10"},
        {11, 1, 3, "D", 100, 4, 0, "", 0, "2024-03-12"},      {12, 1, 2, "V", 100, 2, 0, "", 0, "2024-03-31"},
        {13, 31, 2, "D", 101, 2, 0, "", 0, "2024-04-01"},     {14, 32, 3, "V", 100, 2, 0, "", 0, "2024-03-15"},
        {15, 1, 1, "V", 100, 2, 0, "", 0, "2024-02-29"},      {16, 33, 3, "D", 101, 4, 0, "", 0, "2024-03-31"},
    };
    for (const auto& [code, order, product, kind, client, seller, carrier, load, nota, date] : lines)
      exec(
          "insert into itenspedido (codigo, pedido, produto, vd, qtde, total, codcli, vendedor, entregador, codpagto, "
          "carga, nota, datavenda) values (:c, :ped, :p, :vd, 3, 30, :cli, :v, :e, 1, :carga, :n, :d)",
          {{"c", std::int64_t{code}},
           {"ped", std::int64_t{order}},
           {"p", std::int64_t{product}},
           {"vd", std::string(kind)},
           {"cli", std::int64_t{client}},
           {"v", std::int64_t{seller}},
           {"e", carrier ? db::Value{std::int64_t{carrier}} : db::Value{}},
           {"carga", std::string(load)},
           {"n", std::int64_t{nota}},
           {"d", std::string(date)}});
    // Code, order, value, client, seller, carrier (0: none), load.
    const std::tuple<int, int, int, int, int, int, const char*> titles[] = {{1, 20, 50, 100, 2, 1, "abc"},
                                                                            {2, 20, 30, 100, 2, 1, "abc"},
                                                                            {3, 21, 40, 101, 4, 1, "ABC"},
                                                                            {4, 22, 10, 100, 2, 2, "xyz"},
                                                                            {5, 24, 99, 100, 2, 0, "abc"}};
    // The order number is bound twice, so a title's invoice equals its order, for example 20,
    // whereas the sale lines of that order carry invoice 900.
    for (const auto& [code, order, valor, client, seller, carrier, load] : titles)
      exec(
          "insert into contarec (codigo, pedido, nota, valor, codcli, vendedor, entrega, condpagto, carga, vencto) "
          "values (:c, :ped, :ped, :v, :cli, :vend, :e, 1, :carga, '2024-06-01')",
          {{"c", std::int64_t{code}},
           {"ped", std::int64_t{order}},
           {"v", std::int64_t{valor}},
           {"cli", std::int64_t{client}},
           {"vend", std::int64_t{seller}},
           {"e", carrier ? db::Value{std::int64_t{carrier}} : db::Value{}},
           {"carga", std::string(load)}});
    // Purchase lines: one still to arrive ('P'), one arrived ('C').
    exec(
        "insert into itenscompra (codigo, produto, vd, qtde, pedido, datacompra, custo) "
        "values (1, 3, 'P', 10, 40, '2024-05-03', 7)");
    exec(
        "insert into itenscompra (codigo, produto, vd, qtde, pedido, datacompra, custo) "
        "values (2, 1, 'C', 5, 41, '2024-05-03', 4)");
    // The seeded rows are committed before the window is shown and any report reads them.
    conexao.IB_TVKTAB.commitRetaining();

    // Each hook copies the statement, with its parameters, and the title out of the request, so a
    // test can run it again after the click has returned.
    auto& r = session.reports;
    r.relentrega = [this](const RelentregaRequest& q) { handed.push_back({"relentrega", q.rows, q.title, q.impcod}); };
    r.relentregauf = [this](const RelentregaufRequest& q) {
      handed.push_back({"relentregauf", q.rows, q.title, {}, q.analytic});
    };
    r.relentregaped = [this](const RelentregapedRequest& q) {
      handed.push_back({"relentregaped", q.rows, q.title, {}});
    };
    r.compraent = [this](const CompraentRequest& q) { handed.push_back({"compraent", q.rows, q.title, {}}); };
    r.relproddev = [this](const RelproddevRequest& q) { handed.push_back({"relproddev", q.rows, q.title, {}}); };
    r.ajustesEstoque = [this](const AjustesEstoqueRequest& q) { handed.push_back({"Ajustes", q.rows, q.title, {}}); };
    r.comprasup = [this](const ComprasupRequest& q) { handed.push_back({"comprasup", q.rows, q.title, {}}); };
    // The middle of March lets the default periods differ: a single day for one prompt, the first
    // half of the month for the other.
    reports.now = Timestamp{makeDate(2024, 3, 15), Time{9, 0, 0, 0}};
    window->show();
  }
  void TearDown() override {
    // The window closes before the base fixture takes its own parts down.
    window->close();
    ReportsTest::TearDown();
  }

  // This overload hides the inherited two-argument fetch, so the call has to name the base class.
  Rows fetch(const StockQuery& q) { return ReportsTest::fetch(q.sql, q.params); }
  // Gives one number per row, with repeats and row order kept. An unknown column name or a text
  // that is not a number throws and fails the test.
  Codes column(const StockQuery& q, const char* name) {
    Codes out;
    for (const auto& row : fetch(q)) out.push_back(std::stoll(row.at(name)));
    return out;
  }
  // The orders a sheet lists, once each, in their first appearance's order.
  Codes orders(const StockQuery& q, const char* name = "CODIGO") {
    // An order with several lines gives several rows; 20, 20, 22, 21 becomes 20, 22, 21. The
    // search through the result keeps the sheet's own order, which sorting or a set would lose.
    Codes out;
    for (std::int64_t c : column(q, name))
      if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    return out;
  }
  std::vector<std::string> layouts() const {
    std::vector<std::string> out;
    for (const Handed& h : handed) out.push_back(h.layout);
    return out;
  }
  // Starts the panel by its handler's name instead of through a menu item. Each call resets the
  // same panel to its defaults, so references from earlier calls remain usable.
  DeliveryProductsPanel& openDelivery() {
    EXPECT_TRUE(window->runOpener("Vendas1Click"));
    return *window->deliveryProducts;
  }
};

// Each case starts from a reset panel, sets one or two filters and prints. Unfiltered, the sheets
// to invoice list 500, 501 and 502. Order 503 has no carrier and 504 is a quote, so neither
// appears even when its load is asked for.
TEST_F(DeliveryMovesTest, LoadSheetsListTheChosenLoadsInTheirOrder) {
  struct Case {
    const char* name;
    std::function<void(DeliveryProductsPanel&)> set;
    // Goods still to invoice give two sheets; the third, the check of the titles, comes only with
    // invoiced ones.
    std::vector<std::string> layouts;
    // The numbers tell the source: the 500s are open orders from orcamento, the 20s are sale lines
    // from itenspedido.
    Codes orders;       // of the product sheet, sorted
    // One entry per title, not per order, so order 20 appears twice for its 50 and 30. It stays
    // empty where no third sheet is expected.
    Codes receivables;  // the check sheet's order of each title, in its order
  } const cases[] = {
      {"to invoice: every open order with a carrier",
       [](DeliveryProductsPanel&) {},
       {"relentrega", "relentregauf"},
       {500, 501, 502},
       {}},
      {"abc finds abc and ABC",
       [](DeliveryProductsPanel& p) { p.edcarga.setText("abc"); },
       {"relentrega", "relentregauf"},
       {500, 501},
       {}},
      {"ABC finds them as well",
       [](DeliveryProductsPanel& p) { p.edcarga.setText("ABC"); },
       {"relentrega", "relentregauf"},
       {500, 501},
       {}},
      {"Todos is every load",
       [](DeliveryProductsPanel& p) { p.edcarga.setText(" Todos "); },
       {"relentrega", "relentregauf"},
       {500, 501, 502},
       {}},
      {"a load with an apostrophe",
       [](DeliveryProductsPanel& p) { p.edcarga.setText("D'ÁGUA"); },
       {"relentrega", "relentregauf"},
       {502},
       {}},
      {"an accented load without case",
       [](DeliveryProductsPanel& p) { p.edcarga.setText("d'água"); },
       {"relentrega", "relentregauf"},
       {502},
       {}},
      {"carrier",
       [](DeliveryProductsPanel& p) { ASSERT_TRUE(p.transpprod.userSelectText("Entregas D'Ávila")); },
       {"relentrega", "relentregauf"},
       {502},
       {}},
      {"seller",
       [](DeliveryProductsPanel& p) { ASSERT_TRUE(p.vendeprod.userSelectText("Davi Quitado")); },
       {"relentrega", "relentregauf"},
       {501},
       {}},
      {"group",
       [](DeliveryProductsPanel& p) { ASSERT_TRUE(p.entregagpopro.userSelectText("Tintas")); },
       {"relentrega", "relentregauf"},
       {500},
       {}},
      {"invoiced: three sheets",
       [](DeliveryProductsPanel& p) { p.ope01.setChecked(true); },
       {"relentrega", "relentregauf", "relentregaped"},
       {20, 21, 22},
       {20, 20, 22, 21}},
      {"invoiced load",
       [](DeliveryProductsPanel& p) {
         // ope01 switches to the invoiced sales. The load then matches "abc" of order 20 and "ABC"
         // of order 21, but not "xyz" of order 22.
         p.ope01.setChecked(true);
         p.edcarga.setText("abc");
       },
       {"relentrega", "relentregauf", "relentregaped"},
       {20, 21},
       {20, 20, 21}},
      {"invoiced group: the titles stay whole",
       [](DeliveryProductsPanel& p) {
         // Only order 20 has a product of group 2. Titles carry no product, so the group cannot
         // narrow them and all four with a carrier remain.
         p.ope01.setChecked(true);
         ASSERT_TRUE(p.entregagpopro.userSelectText("Tintas"));
       },
       {"relentrega", "relentregauf", "relentregaped"},
       {20},
       {20, 20, 22, 21}},
      {"invoiced seller",
       [](DeliveryProductsPanel& p) {
         // Davi Quitado is seller 4, who has order 21 alone, and the seller filter reaches the
         // titles as well.
         p.ope01.setChecked(true);
         ASSERT_TRUE(p.vendeprod.userSelectText("Davi Quitado"));
       },
       {"relentrega", "relentregauf", "relentregaped"},
       {21},
       {21}},
      {"invoiced carrier",
       [](DeliveryProductsPanel& p) {
         // Carrier 2 took order 22 only. Its name holds an apostrophe and an accent, so choosing
         // it also tries the lookup with such a text.
         p.ope01.setChecked(true);
         ASSERT_TRUE(p.transpprod.userSelectText("Entregas D'Ávila"));
       },
       {"relentrega", "relentregauf", "relentregaped"},
       {22},
       {22}},
      {"an empty load still prints its three sheets",
       [](DeliveryProductsPanel& p) {
         // No line or title has this load, and the sheets are still handed over, each with a
         // statement that finds no rows.
         p.ope01.setChecked(true);
         p.edcarga.setText("nenhuma");
       },
       {"relentrega", "relentregauf", "relentregaped"},
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    handed.clear();
    DeliveryProductsPanel& p = openDelivery();
    c.set(p);
    ASSERT_TRUE(p.BitBtn65.userClick());
    // Asserted before any entry is read, because the lines below index the first two sheets
    // without a further check.
    ASSERT_EQ(layouts(), c.layouts);
    // Sorted for comparison, since the sequence in which the orders appear depends on the product
    // order, which the next test covers.
    Codes products = orders(handed[0].rows);
    std::sort(products.begin(), products.end());
    EXPECT_EQ(products, c.orders);
    Codes cities = orders(handed[1].rows);
    std::sort(cities.begin(), cities.end());
    EXPECT_EQ(cities, c.orders) << "both sheets list the same lines";
    // orders() drops repeats, so the row counts are compared too: orders 500 to 502 hold five item
    // lines behind three codes.
    EXPECT_EQ(fetch(handed[0].rows).size(), fetch(handed[1].rows).size());
    if (handed.size() == 3) {
      // Compared unsorted: the sequence of the titles is part of what the check sheet must keep,
      // with those of client 100 before those of client 101.
      EXPECT_EQ(column(handed[2].rows, "PEDIDO"), c.receivables);
    }
  }
}

// Checks sorting, titles and column choices for goods to invoice, then the same sheets for
// invoiced ones, and last that reopening restores every default.
TEST_F(DeliveryMovesTest, LoadSheetsAreOrderedAndTitledAsChosen) {
  struct Case {
    const char* order;
    // Product 3 closes each list because its group, Tintas, sorts after Cimentos; the chosen order
    // only acts inside a group.
    Codes products;  // product codes of the product sheet, in order
  } const cases[] = {{"Cód.Fábrica", {2, 4, 1, 3}}, {"Alfabética", {1, 4, 2, 3}}, {"Código interno", {1, 2, 4, 3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    handed.clear();
    DeliveryProductsPanel& p = openDelivery();
    p.cbordem.setText(c.order);
    ASSERT_TRUE(p.BitBtn65.userClick());
    // Two sheets, since the panel opens on the goods still to invoice.
    ASSERT_EQ(handed.size(), 2u);
    // Product 1 is in both order 500 and order 502, and counts once here, at its first place.
    EXPECT_EQ(orders(handed[0].rows, "CODPRO"), c.products) << "by group name first";
    EXPECT_EQ(handed[0].title, "Relação de produtos para cargas a faturar");
    EXPECT_EQ(handed[1].title, "Relação das cidades para cargas a faturar");
    EXPECT_EQ(handed[0].impcod, "Cód. Interno");
    EXPECT_FALSE(handed[1].analytic);
  }

  handed.clear();
  DeliveryProductsPanel& p = openDelivery();
  // From here on the settings differ from the defaults: invoiced sales, bar codes in place of
  // internal codes, and the analytic city sheet.
  p.ope01.setChecked(true);
  p.impcod.setText("Cód. Barras");
  p.entregaana.setChecked(true);
  ASSERT_TRUE(p.BitBtn65.userClick());
  ASSERT_EQ(handed.size(), 3u);
  EXPECT_EQ(handed[0].title, "Relação de produtos para cargas faturados");
  EXPECT_EQ(handed[0].impcod, "Cód. Barras");
  EXPECT_EQ(handed[1].title, "Relação das cidades para cargas faturados");
  EXPECT_TRUE(handed[1].analytic);
  // By client city ("Sant'Ana" before "Vitória"), then order.
  EXPECT_EQ(orders(handed[1].rows), (Codes{20, 22, 21}));
  const Rows lines = fetch(handed[1].rows);
  EXPECT_EQ(lines.front().at("NCIDA"), "Sant'Ana");
  EXPECT_EQ(lines.front().at("NTRANSP"), "Rápido Sul");
  // 900 is the number held by the sale lines of order 20, not the one in its titles, which is 20.
  EXPECT_EQ(lines.front().at("NNOTA"), "900") << "invoiced lines carry their invoice";
  // The check sheet reads the carrier as NOME, the city as CIDADE2, the
  // condition as NOME3.
  const Rows titles = fetch(handed[2].rows);
  // Four of the five titles; the one of order 24 has no carrier.
  ASSERT_EQ(titles.size(), 4u);
  EXPECT_EQ(titles[0].at("NOME"), "Rápido Sul");
  EXPECT_EQ(titles[0].at("CIDADE2"), "Sant'Ana");
  EXPECT_EQ(titles[0].at("NOME3"), "A vista");
  EXPECT_EQ(titles[0].at("VEICULO"), "Caminhão");
  // The first two titles both belong to order 20 and may come in either order, so their sum, 50 +
  // 30, is checked instead of each value.
  EXPECT_EQ(*Decimal::parse(titles[0].at("VALOR")) + *Decimal::parse(titles[1].at("VALOR")), *Decimal::parse("80"));

  // Each opening starts from the defaults.
  p.edcarga.setText("abc");
  // A typed load and a chosen carrier are left behind on purpose, on top of the settings above,
  // for the reopening to undo.
  ASSERT_TRUE(p.transpprod.userSelectText("Rápido Sul"));
  openDelivery();
  // p still refers to the reopened panel. ope02 is the choice of goods to invoice.
  EXPECT_TRUE(p.ope02.checked());
  EXPECT_EQ(p.edcarga.text(), "");
  EXPECT_EQ(shownText(p.transpprod), "");
  EXPECT_EQ(p.cbordem.text(), "Cód.Fábrica");
  EXPECT_EQ(p.impcod.text(), "Cód. Interno");
  EXPECT_FALSE(p.entregaana.checked());
  // The panel's other button only has to hide the page.
  ASSERT_TRUE(p.BitBtn66.userClick());
  EXPECT_FALSE(window->pgrel.visible());
}

// The menu item prints without a panel, so the page stays hidden. Of the two purchase lines only
// the one of kind 'P' is listed.
TEST_F(DeliveryMovesTest, PendingPurchasesPreviewAtOnce) {
  ASSERT_TRUE(window->item("Compras1")->userClick());
  ASSERT_EQ(layouts(), std::vector<std::string>{"compraent"});
  EXPECT_FALSE(window->pgrel.visible());
  const Rows rows = fetch(handed[0].rows);
  ASSERT_EQ(rows.size(), 1u) << "only lines still to arrive";
  EXPECT_EQ(rows[0].at("NPRO"), "Tinta Azul");
  // The purchase line names no supplier itself; Atacadão Sul is supplier 201, reached through
  // product 3.
  EXPECT_EQ(rows[0].at("NFOR"), "Atacadão Sul");
  EXPECT_EQ(rows[0].at("NMAR"), "Marca Alfa");
}

// Both prompts take two dates around one "-", blanks optional, the second not
// before the first; a bad answer or Cancel runs nothing. Returns of order 1
// are stock adjustments: only the adjustments list them.
TEST_F(DeliveryMovesTest, ReturnsAndAdjustmentsListTheTypedPeriod) {
  struct Case {
    // An empty text is an accepted answer that fails the period check, whereas no value at all
    // means that the prompt was cancelled.
    std::optional<std::string> typed;  // nothing: Cancel
    Codes returns;                     // the orders listed; nothing runs when empty
    // March gives product 3 of 12/03 and then product 2 of 31/03, whether the line is a return or
    // a sale, as long as its order is 1. The line of 29/02 falls outside.
    Codes adjusted;                    // the adjusted products
  } const cases[] = {
      {"01/03/2024 - 31/03/2024", {30, 33}, {3, 2}},
      {"01/03/2024-31/03/2024", {30, 33}, {3, 2}},
      {"01/04/2024 - 30/04/2024", {31}, {}},
      {"31/02/2024 - 01/03/2024", {}, {}},
      {"01/04/2024 - 01/03/2024", {}, {}},
      {"", {}, {}},
      {std::nullopt, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.value_or("cancel"));
    // Validity is read from the expected returns, so a case with a good period needs at least one
    // return. The adjustments may still be empty, as in April.
    const bool valid = c.typed && !c.returns.empty();
    // Both prompts get the same answers, because they share the rules for reading a period.
    for (const char* item : {"Produtosdevolvidos1", "ProdutosVinculados1"}) {
      handed.clear();
      if (!c.typed) {
        dialogs.expectInputCancel("Data");
      } else {
        dialogs.expectInput(*c.typed, "Data");
        // A refused period is followed by a message; a cancelled prompt ends silently. Both have
        // to be registered before the click that raises them.
        if (!valid) dialogs.expectMessage("Período inválido: informe como 01/03/2024 - 31/03/2024");
      }
      ASSERT_TRUE(window->item(item)->userClick());
      // A valid period hands over one request even if it finds no rows; otherwise nothing reaches
      // the layouts.
      ASSERT_EQ(handed.size(), valid ? 1u : 0u) << item;
      if (!valid) continue;
      if (handed[0].layout == "relproddev") {
        EXPECT_EQ(column(handed[0].rows, "PEDIDO"), c.returns);
        // The title is rebuilt from the first and last ten characters, the length of a date.
        // "01/03/2024-31/03/2024" thus expects the same title as the spaced form.
        EXPECT_EQ(handed[0].title, "Lista de produtos devolvidos (" + c.typed->substr(0, 10) + " - " +
                                       c.typed->substr(c.typed->size() - 10) + ")");
      } else {
        EXPECT_EQ(handed[0].layout, "Ajustes");
        EXPECT_EQ(column(handed[0].rows, "CODPRO"), c.adjusted);
      }
    }
  }

  // The defaults: today alone for the returns, the month so far for the adjustments.
  dialogs.expectInput("15/03/2024 - 15/03/2024", "Data").expectInput("01/03/2024-15/03/2024", "Data");
  handed.clear();
  ASSERT_TRUE(window->item("Produtosdevolvidos1")->userClick());
  ASSERT_TRUE(window->item("ProdutosVinculados1")->userClick());
  const auto& shown = dialogs.shown();
  // The dialog log still holds those of the cases above, so the two new ones are read from its
  // end.
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[shown.size() - 2].caption, "Período das devoluções");
  EXPECT_EQ(shown[shown.size() - 2].value, "15/03/2024 - 15/03/2024");
  EXPECT_EQ(shown.back().caption, "Período de ajustes");
  EXPECT_EQ(shown.back().value, "01/03/2024-15/03/2024");
  ASSERT_EQ(layouts(), (std::vector<std::string>{"relproddev", "Ajustes"}));
  // The only line dated 15/03 is a sale, so the returns of today are empty.
  EXPECT_TRUE(fetch(handed[0].rows).empty());
  const Rows adjusted = fetch(handed[1].rows);
  ASSERT_EQ(adjusted.size(), 1u);
  EXPECT_EQ(adjusted[0].at("NPROD"), "Tinta Azul");
  EXPECT_EQ(adjusted[0].at("NVEND"), "Davi Quitado");
  EXPECT_EQ(adjusted[0].at("VD"), "D");
}

// The rows follow as orders 30 and 33, so the second is product 3 sold by seller 4. NOME is the
// product, NOME1 its brand and NOME2 the seller.
TEST_F(DeliveryMovesTest, ReturnsNameBrandAndSellerAsTheListReadsThem) {
  dialogs.expectInput("01/03/2024 - 31/03/2024", "Data");
  ASSERT_TRUE(window->item("Produtosdevolvidos1")->userClick());
  ASSERT_EQ(handed.size(), 1u);
  const Rows rows = fetch(handed[0].rows);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].at("NOME"), "Tinta Azul");
  EXPECT_EQ(rows[1].at("NOME1"), "Marca Alfa");
  EXPECT_EQ(rows[1].at("NOME2"), "Davi Quitado");
  EXPECT_EQ(rows[1].at("PRODUTO"), "3");
}

TEST_F(DeliveryMovesTest, SuppressedPurchasesOfEverySupplierOrOne) {
  // A supplier is stored beforehand, so that the opening has something to clear.
  exec("update codigos set fornecedor=201 where usuario=:u", {{"u", kAdmin}});
  conexao.IB_TVKTAB.commitRetaining();
  ASSERT_TRUE(window->item("N01")->userClick());
  ProductMovesPanel& p = *window->productMoves;
  EXPECT_EQ(shownText(p.DBLookupComboBox25), "") << "each opening is for every supplier";
  // The opening writes 0 for every supplier. A null or an absent row would read as -1 here, so the
  // check tells a written 0 from either.
  EXPECT_EQ(count("select coalesce(max(fornecedor), -1) from codigos where usuario=:u", {{"u", kAdmin}}), 0);
  ASSERT_TRUE(p.BitBtn43.userClick());
  ASSERT_EQ(layouts(), std::vector<std::string>{"comprasup"});
  const Rows all = fetch(handed[0].rows);
  // Two of the four seeded lines that could match by order or kind: the bought line of 600 has
  // another kind, and the 'S' line of 602 sits in a sale.
  ASSERT_EQ(all.size(), 2u) << "only suppressed lines of purchases";
  EXPECT_EQ(all[0].at("CODIGO"), "600");
  EXPECT_EQ(all[0].at("NOME"), "Areia");
  // In a purchase the order's client column holds the supplier, here 200.
  EXPECT_EQ(all[0].at("NOME1"), "Fornecedor Norte");
  EXPECT_EQ(all[0].at("NOME2"), "Beto Vendas");
  EXPECT_EQ(all[0].at("NOME3"), "Marca Alfa");
  EXPECT_EQ(all[1].at("CODIGO"), "601");

  handed.clear();
  ASSERT_TRUE(p.DBLookupComboBox25.userSelectText("Atacadão Sul"));
  ASSERT_TRUE(p.BitBtn43.userClick());
  ASSERT_EQ(handed.size(), 1u);
  // Supplier 201 has purchase 601 alone, so the filter shows in a single row.
  EXPECT_EQ(column(handed[0].rows, "CODIGO"), Codes{601});
  EXPECT_EQ(count("select fornecedor from codigos where usuario=:u", {{"u", kAdmin}}), 201)
      << "the choice is kept in the user's row";
  ASSERT_TRUE(p.BitBtn44.userClick());
  EXPECT_FALSE(window->pgrel.visible());
}

}  // namespace delivery_moves_detail
}  // namespace lumenar::reports::test
