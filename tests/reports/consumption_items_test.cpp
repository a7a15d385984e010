// The consumption and order-items panels over a small shop, their layouts
// replaced by recorders of the requests they hand; each request's statement
// is run again here and its lines named by their order number.
//
// Products 1 "Tinta Azul" (brand 1, group 1), 2 "Parafuso" (brand 2, group
// 2, decimals code 3). November sale lines (order: product, kind, client,
// seller, company, condition, invoice):
//   10: 1 V 100 Davi 1 cond 1 inv 5      11: 2 V 101 Beto 2 cond 1 no inv
//    1: 1 V 100 Beto (stock adjustment)  16: 1 V 100 Beto cond 2 (not accounting) inv 7
//   12: 1 D 100 Beto                     13: 1 T 101 Beto     14: 2 B 100 Davi
//   15: 1 V in October.
// Purchases: 20 product 1 from 200 (buyer Beto, cond 1, inv 30), 22 the same
// without invoice, 21 product 2 from 201 (buyer Davi, cond 2, company 2).
// Quote 500 of client 100 (Beto): items V and O listed, C not; quote 501 in September.
#include <map>
#include <set>

#include "platform/forms/scripted_dialogs.h"
#include "reports/panels/consumption.h"
#include "reports/panels/order_items.h"
#include "reports/panels/order_items_query.h"
#include "tests/reports/reports_fixture.h"

namespace lumenar::reports::test {
namespace consumption_items_test {

using Orders = std::vector<std::int64_t>;

// Apart from the test that calls the statement builder directly, the tests open the panel, set its
// filters as a user would, press the print button and examine the requests that the recorder
// caught. No layout is rendered. OrderItemsTest inherits this shop, adds to it and changes some of
// its lines, so an edit here can alter the expected lists of both panels.
class ConsumptionItemsTest : public ReportsTest {
 protected:
  // Requests in the order they were handed over. A sale kind gives two, the sold lines and then
  // the quoted items; a purchase gives one. The recorder appends, so a test clears this before it
  // prints again.
  std::vector<ConsumoItensRequest> consumo;

  void SetUp() override {
    ReportsTest::SetUp();
    // Condition 1 counts for accounting and condition 2 does not. The Faturados and A faturar
    // cases turn on this difference.
    exec("update condpagto set geracontabil='S' where codigo=1");
    exec("update condpagto set geracontabil='N' where codigo=2");
    // This right puts Venda among the kinds. The rights test further down sets it to 'N' and
    // expects Venda to be gone.
    exec("update vendedor set o003='S' where cod=1");
    // The apostrophe in the second brand would end a quoted SQL text early, so the names are
    // bound. The brand cases choose this very brand.
    for (const auto& [code, name] : {std::pair{1, "Marca Alfa"}, std::pair{2, "Marca D'Beta"}})
      exec("insert into marca (codigo, nome) values (:c, :n)", {{"c", std::int64_t{code}}, {"n", std::string(name)}});
    // A table name cannot be a bound parameter, so it is joined into the statement. It also
    // becomes part of the row names, which is why the cases choose "grupopro 1" or "grupoprosub 1"
    // from the combos.
    for (const char* table : {"grupopro", "grupoprosub"})
      for (int code : {1, 2})
        exec(std::string("insert into ") + table + " (codigo, nome) values (:c, :n)",
             {{"c", std::int64_t{code}}, {"n", std::string(table) + " " + std::to_string(code)}});
    exec(
        "insert into produtos (codigo, nome, marca, grupo, subgrupo, unidade, decimais, codbarra1, peso) "
        "values (1, 'Tinta Azul', 1, 1, 1, 'UN', 0, '789001', 2)");
    exec(
        "insert into produtos (codigo, nome, marca, grupo, subgrupo, unidade, decimais, codbarra1, peso) "
        "values (2, 'Parafuso', 2, 2, 2, 'KG', 3, '789002', 0)");
    // Order, product, kind, client, seller, company, condition, invoice (-1: none), date.
    const std::tuple<int, int, const char*, int, int, int, int, int, const char*> lines[] = {
        {10, 1, "V", 100, 4, 1, 1, 5, "2026-11-05"}, {11, 2, "V", 101, 2, 2, 1, -1, "2026-11-06"},
        {1, 1, "V", 100, 2, 1, 1, 0, "2026-11-08"},  {16, 1, "V", 100, 2, 1, 2, 7, "2026-11-16"},
        {12, 1, "D", 100, 2, 1, 1, 0, "2026-11-09"}, {13, 1, "T", 101, 2, 1, 1, 0, "2026-11-10"},
        {14, 2, "B", 100, 4, 1, 1, 0, "2026-11-11"}, {15, 1, "V", 100, 2, 1, 1, 0, "2026-10-15"}};
    // Item codes run from 1 to 8 in the order of the list and have nothing to do with the order
    // numbers. OrderItemsTest inserts its own items as 50 and 51, so codes from here must stay
    // below 50.
    int code = 1;
    // An invoice of -1 is stored as null and 0 as zero, and both count as not invoiced: A faturar
    // lists order 11 (null) together with order 1 (zero). Each line is 2 pieces at 5, total 10.
    for (const auto& [order, product, kind, client, seller, company, cond, nota, date] : lines)
      exec(
          "insert into itenspedido (codigo, pedido, produto, vd, codcli, vendedor, empresa, codpagto, nota, "
          "datavenda, qtde, unitario, total, devolucao) values (:c, :ped, :p, :vd, :cli, :v, :e, :cp, :n, :d, 2, 5, "
          "10, 0)",
          {{"c", std::int64_t{code++}},
           {"ped", std::int64_t{order}},
           {"p", std::int64_t{product}},
           {"vd", std::string(kind)},
           {"cli", std::int64_t{client}},
           {"v", std::int64_t{seller}},
           {"e", std::int64_t{company}},
           {"cp", std::int64_t{cond}},
           {"n", nota < 0 ? db::Value{} : db::Value{std::int64_t{nota}}},
           {"d", std::string(date)}});
    // Order, product, supplier, buyer, company, condition, invoice, date.
    const std::tuple<int, int, int, int, int, int, int, const char*> purchases[] = {
        {20, 1, 200, 2, 1, 1, 30, "2026-11-03"},
        {22, 1, 200, 2, 1, 1, 0, "2026-11-20"},
        {21, 2, 201, 4, 2, 2, 0, "2026-11-04"}};
    // The order number is bound once and used for both codigo and pedido, so each purchase order
    // here has a single line.
    for (const auto& [order, product, supplier, buyer, company, cond, nota, date] : purchases)
      exec(
          "insert into itenscompra (codigo, pedido, produto, vd, fornecedor, comprador, empresa, condpagto, nota, "
          "datacompra, qtde, unitario, total) values (:ped, :ped, :p, 'C', :f, :b, :e, :cp, :n, :d, 1, 5, 5)",
          {{"ped", std::int64_t{order}},
           {"p", std::int64_t{product}},
           {"f", std::int64_t{supplier}},
           {"b", std::int64_t{buyer}},
           {"e", std::int64_t{company}},
           {"cp", std::int64_t{cond}},
           {"n", std::int64_t{nota}},
           {"d", std::string(date)}});
    // Only quote 500 lies in November. With no filter the second preview therefore has two rows,
    // its V and O items; the C item and quote 501 stay out.
    exec("insert into orcamento (codigo, dtorca, codcli, vendedor, empresa) values (500, '2026-11-10', 100, 2, 1)");
    exec("insert into orcamento (codigo, dtorca, codcli, vendedor, empresa) values (501, '2026-09-01', 101, 4, 1)");
    int item = 1;
    for (const auto& [quote, product, kind] :
         {std::tuple{500, 1, "V"}, std::tuple{500, 2, "O"}, std::tuple{500, 1, "C"}, std::tuple{501, 1, "V"}})
      exec(
          "insert into itensorca (codigo, orcamento, produto, vd, qtde, total, empresa) values (:c, :o, :p, :vd, "
          "1, 5, 1)",
          {{"c", std::int64_t{item++}},
           {"o", std::int64_t{quote}},
           {"p", std::int64_t{product}},
           {"vd", std::string(kind)}});
    conexao.IB_TVKTAB.commitRetaining();
    logIn(kAdmin);
    session.reports.consumoItens = [this](const ConsumoItensRequest& r) { consumo.push_back(r); };
    // The pickers answer at once with fixed choices: client 101, supplier 200 and product 2. A
    // case that clicks a picker label expects the lines of that one.
    session.clients.pickClient = [](const core::Session::ClientWindow::Pick&) {
      return std::optional<core::Session::ClientWindow::Picked>({101, "Maria 50% Silva", "", 0});
    };
    session.suppliers.pickSupplier = [](std::int64_t) {
      return std::optional<core::SupplierWindows::Picked>({200, "Fornecedor Norte"});
    };
    session.products.pickProduct = [](const core::Session::ProductWindow::Pick&) {
      return std::optional<core::Session::ProductWindow::Picked>({2, "Parafuso"});
    };
    window->show();
  }
  // The window shown in SetUp is closed before the base class tears down its part, the reverse of
  // the order in which they were set up.
  void TearDown() override {
    window->close();
    ReportsTest::TearDown();
  }

  // Runs the request's statement with its own parameters and keeps the rows in the order returned,
  // duplicates included. Comparing the result with a list thus checks the sorting as well as the
  // selection. The column must hold a whole number in each row, because std::stoll throws on an
  // empty text.
  Orders orders(const StockQuery& q, const char* column = "PEDIDO") {
    Orders out;
    for (const auto& row : fetch(q.sql, q.params)) out.push_back(std::stoll(row.at(column)));
    return out;
  }

  // Opens the panel through its menu handler and sets November 2026. The table of cases calls this
  // for each case and relies on opening to restore the other choices: the case after Bonificação
  // expects sale lines again without choosing Venda. It returns a reference, so it uses
  // EXPECT_TRUE; ASSERT_TRUE needs a function returning void.
  ConsumptionPanel& openConsumption() {
    EXPECT_TRUE(window->runOpener("Relaodeconsumo1Click"));
    ConsumptionPanel& p = *window->consumption;
    p.itensini.setDate(makeDate(2026, 11, 1));
    p.itensfim.setDate(makeDate(2026, 11, 30));
    return p;
  }
};

// On the sale side Faturados asks for an invoice number and an accounting condition, and A faturar
// for no invoice. Order 16 has invoice 7 but condition 2, so it appears under Geral and in neither
// of the other two.
TEST_F(ConsumptionItemsTest, ConsumptionListsTheChosenLinesOnEachSide) {
  struct Case {
    const char* name;
    std::function<void(ConsumptionPanel&)> set;
    Orders listed;  // in the report's order
    int quoted;     // the quoted items' rows; -1: no second preview
  } const cases[] = {
      {"Venda by client, product, date", [](ConsumptionPanel&) {}, {10, 1, 16, 11}, 2},
      {"Devolução", [](ConsumptionPanel& p) { p.cbtipopedido.setText("Devolução"); }, {12}, 2},
      {"Troca", [](ConsumptionPanel& p) { p.cbtipopedido.setText("Troca"); }, {13}, 2},
      {"Bonificação", [](ConsumptionPanel& p) { p.cbtipopedido.setText("Bonificação"); }, {14}, 2},
      {"Faturados: invoiced on an accounting condition",
       [](ConsumptionPanel& p) { p.icfatura.setText("Faturados"); },
       {10},
       2},
      {"A faturar: no invoice number, or none at all",
       [](ConsumptionPanel& p) { p.icfatura.setText("A faturar"); },
       {1, 11},
       2},
      {"by seller", [](ConsumptionPanel& p) { p.icagrupa.setText("Vendedor/Comprador"); }, {11, 1, 16, 10}, 2},
      {"seller", [](ConsumptionPanel& p) { ASSERT_TRUE(p.dbvende.userSelectText("Davi Quitado")); }, {10}, 0},
      {"company",
       [](ConsumptionPanel& p) { ASSERT_TRUE(p.dbempresaconsumo.userSelectText("Bela Vista Tintas")); },
       {11},
       0},
      {"brand", [](ConsumptionPanel& p) { ASSERT_TRUE(p.dbmarcaconsumo.userSelectText("Marca D'Beta")); }, {11}, 2},
      {"group", [](ConsumptionPanel& p) { ASSERT_TRUE(p.cogrupo.userSelectText("grupopro 1")); }, {10, 1, 16}, 1},
      {"product picked", [](ConsumptionPanel& p) { ASSERT_TRUE(p.lproduto.userClick()); }, {11}, 1},
      {"client picked", [](ConsumptionPanel& p) { ASSERT_TRUE(p.lcliente.userClick()); }, {11}, 0},
      {"Compra by supplier", [](ConsumptionPanel& p) { p.cbtipopedido.setText("Compra"); }, {21, 20, 22}, -1},
      {"Compra Faturados",
       [](ConsumptionPanel& p) {
         // Of the three purchases only 20 has an invoice number, 30, and its condition is an
         // accounting one.
         p.cbtipopedido.setText("Compra");
         p.icfatura.setText("Faturados");
       },
       {20},
       -1},
      {"Compra A faturar: conditions that are not accounting",
       [](ConsumptionPanel& p) {
         // For purchases A faturar goes by the condition and not by the invoice. Purchase 21 is on
         // condition 2 and is listed; 22 has invoice 0 but is on condition 1, so it is left out.
         p.cbtipopedido.setText("Compra");
         p.icfatura.setText("A faturar");
       },
       {21},
       -1},
      {"buyer",
       [](ConsumptionPanel& p) {
         // The seller combo filters by buyer once the kind is Compra. Davi bought only order 21.
         p.cbtipopedido.setText("Compra");
         ASSERT_TRUE(p.dbvende.userSelectText("Davi Quitado"));
       },
       {21},
       -1},
      {"the period includes its last day",
       [](ConsumptionPanel& p) { p.itensfim.setDate(makeDate(2026, 11, 16)); },
       {10, 1, 16, 11},
       2},
      {"Compra up to its last day",
       [](ConsumptionPanel& p) {
         // Purchase 22 is dated on this very day, so it drops out of the list if the end date is
         // taken as exclusive.
         p.cbtipopedido.setText("Compra");
         p.itensfim.setDate(makeDate(2026, 11, 20));
       },
       {21, 20, 22},
       -1},
      {"supplier picked switches to Compra",
       [](ConsumptionPanel& p) { ASSERT_TRUE(p.lfornecedor.userClick()); },
       {20, 22},
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    consumo.clear();
    ConsumptionPanel& p = openConsumption();
    c.set(p);
    ASSERT_TRUE(p.BitBtn34.userClick());
    ASSERT_EQ(consumo.size(), c.quoted < 0 ? 1u : 2u);
    EXPECT_EQ(orders(consumo[0].rows), c.listed);
    if (c.quoted >= 0) {
      // The kind, billing, grouping and brand cases leave both quoted items in. Group and product
      // cut them to one, and seller, company or client 101 to none, because quote 500 belongs to
      // Beto, company 1 and client 100.
      EXPECT_EQ(static_cast<int>(fetch(consumo[1].rows.sql, consumo[1].rows.params).size()), c.quoted);
    }
    // The layouts' mode flag follows the side: "f" for purchases and "c" for the sale kinds.
    EXPECT_EQ(reports.vtipoconsumo, c.quoted < 0 ? "f" : "c");
  }
}

TEST_F(ConsumptionItemsTest, ConsumptionHandsTheLayoutItsTitlesGroupsAndCaptions) {
  ConsumptionPanel& p = openConsumption();
  ASSERT_TRUE(p.lcliente.userClick());
  // The code is padded with zeros to six digits, and the titles below repeat this text as it
  // stands, percent sign included.
  EXPECT_EQ(p.cocliente.text(), "000101-Maria 50% Silva");
  p.icagrupa.setText("Vendedor/Comprador");
  p.opcoana.setChecked(true);
  p.itenscusto.setChecked(false);
  ASSERT_TRUE(p.BitBtn34.userClick());
  ASSERT_EQ(consumo.size(), 2u);
  const ConsumoItensRequest& sold = consumo[0];
  EXPECT_EQ(sold.title, "Produtos vendidos - 01/11/2026 a 30/11/2026   000101-Maria 50% Silva");
  // Grouping by seller puts the same field into the group, the product group and the title line.
  // NPRO comes second in the product group, so products are grouped within each seller.
  EXPECT_EQ(sold.groupField, "NVEND");
  EXPECT_EQ(sold.productGroupFields, "NVEND;NPRO");
  EXPECT_EQ(sold.titleField, "NVEND");
  EXPECT_EQ(sold.dateCaption, "Dt.Venda");
  EXPECT_EQ(sold.personCaption, "Vendedor");
  EXPECT_TRUE(sold.analytic);
  EXPECT_FALSE(sold.showCost);
  // The client is filtered by a bound code, not by the name shown in the edit.
  EXPECT_NE(sold.rows.sql.find("clientes.codigo=:vcli"), std::string::npos);
  EXPECT_EQ(consumo[1].title, "Produtos Orçados - 01/11/2026 a 30/11/2026  000101-Maria 50% Silva");
  EXPECT_EQ(consumo[1].groupField, "NVEND");
  // The quotes follow the grouping: ordered by seller first.
  EXPECT_NE(consumo[1].rows.sql.find("order by vendedor.nome"), std::string::npos);

  // Without this the first request would still be the sale printed above.
  consumo.clear();
  ASSERT_TRUE(p.lfornecedor.userClick());
  EXPECT_EQ(p.cbtipopedido.text(), "Compra");
  p.icagrupa.setText("Cliente/Fornecedor");
  ASSERT_TRUE(p.dbvende.userSelectText("Beto Vendas"));
  ASSERT_TRUE(p.BitBtn34.userClick());
  ASSERT_EQ(consumo.size(), 1u);
  EXPECT_EQ(consumo[0].title, "Produtos comprados - 01/11/2026 a 30/11/2026 Beto Vendas  000200-Fornecedor Norte");
  // The supplier side uses the same NCLI field as clients do, so one layout serves both; the
  // captions tell them apart.
  EXPECT_EQ(consumo[0].groupField, "NCLI");
  EXPECT_EQ(consumo[0].subtitleField, "CPF");
  EXPECT_EQ(consumo[0].dateCaption, "Dt.Compra");
  EXPECT_EQ(consumo[0].personCaption, "Comprador");
  EXPECT_EQ(orders(consumo[0].rows), (Orders{20, 22}));
}

TEST_F(ConsumptionItemsTest, ConsumptionSalesNeedTheRightAndAPickAppliesOnlyToItsSide) {
  // With the right: a supplier's pick is dropped once the user goes back to a sale kind.
  ConsumptionPanel& p = openConsumption();
  ASSERT_TRUE(p.lfornecedor.userClick());
  ASSERT_TRUE(p.cbtipopedido.userSelectText("Venda"));
  // The supplier belongs to the purchase side, so going back to Venda empties the edit. The full
  // list of four sales below shows that the filter itself is gone and not just its text.
  EXPECT_EQ(p.cocliente.text(), "");
  ASSERT_TRUE(p.BitBtn34.userClick());
  ASSERT_EQ(consumo.size(), 2u);
  EXPECT_EQ(orders(consumo[0].rows), (Orders{10, 1, 16, 11}));

  // The change is committed and followed by a new login and a new opening before the kinds are
  // read. The reference p from the first opening stays in use, so the window must keep the same
  // panel object throughout.
  exec("update vendedor set o003='N' where cod=1");
  conexao.IB_TVKTAB.commitRetaining();
  logIn(kAdmin);
  openConsumption();
  std::vector<std::string> kinds;
  for (int i = 0; i < p.cbtipopedido.items().count(); ++i) kinds.push_back(p.cbtipopedido.items()[i]);
  EXPECT_EQ(kinds, (std::vector<std::string>{"Devolução", "Troca", "Bonificação", "Compra"}));
  EXPECT_EQ(p.cbtipopedido.text(), "Compra");
  // Setting a kind that the list does not hold must not stick, even when it is done from code.
  p.cbtipopedido.setText("Venda");
  EXPECT_NE(p.cbtipopedido.text(), "Venda");
  // A client's pick keeps the side at the first kind allowed.
  ASSERT_TRUE(p.lcliente.userClick());
  // A client pick needs a sale kind. Venda is not allowed here, so the choice falls on Devolução,
  // the first one left.
  EXPECT_EQ(p.cbtipopedido.text(), "Devolução");
  consumo.clear();
  ASSERT_TRUE(p.BitBtn34.userClick());
  ASSERT_EQ(consumo.size(), 2u);
  EXPECT_EQ(orders(consumo[0].rows), Orders{});  // client 101 returned nothing
}

TEST_F(ConsumptionItemsTest, ConsumptionStatementsRefuseTextsNoItemHolds) {
  for (const auto& [kind, billing, grouping] :
       {std::tuple{"Venda", "Geral", "Cliente/Fornecedor"}, std::tuple{"Vendas", "Geral", "Cliente/Fornecedor"},
        std::tuple{"Compra", "Todos", "Cliente/Fornecedor"}, std::tuple{"Troca", "Geral", "Produto"}}) {
    ConsumptionInput in;
    in.kind = kind;
    in.billing = billing;
    in.grouping = grouping;
    // The expected result is read off the kind, which works because "Venda" occurs only in the
    // valid combination. A bad billing or grouping tried with "Venda" would need an expectation of
    // its own.
    EXPECT_EQ(buildConsumptionQueries(in).has_value(), std::string_view(kind) == "Venda")
        << kind << billing << grouping;
  }
}

TEST_F(ConsumptionItemsTest, ConsumptionRefusesAPeriodEndingBeforeItStarts) {
  ConsumptionPanel& p = openConsumption();
  p.itensfim.setDate(makeDate(2026, 10, 31));
  dialogs.expectMessage("A data final é anterior à data inicial");
  // The click itself succeeds even though the report is refused; the refusal shows in the message
  // and in the empty list of requests.
  ASSERT_TRUE(p.BitBtn34.userClick());
  EXPECT_TRUE(consumo.empty());
}

// The order items panel over the same lines, plus: client 101 of type 52
// "Varejo", client 102 "Zeca Revenda" of type 53; line 16 invoiced on
// 20/11 (BAIXA), line 10 on 02/12; order 17 (product 2, client 100, coupon
// 3) fully returned; order 18 (product 1, client 102) not invoiced.
class OrderItemsTest : public ConsumptionItemsTest {
 protected:
  std::vector<RelitensvendeRequest> itens;

  // The base set-up has already shown the window, but the order items panel is opened later, by
  // openItems, after these rows are committed.
  void SetUp() override {
    ConsumptionItemsTest::SetUp();
    // Client types are rows of cancelamotivo marked 'Tcl'. With client 101 on 52 and client 102 on
    // 53, each of the three type combos can single out one client.
    for (const auto& [code, name] : {std::pair{52, "Varejo"}, std::pair{53, "Revenda"}})
      exec("insert into cancelamotivo (codigo, tipo, nome) values (:c, 'Tcl', :n)",
           {{"c", std::int64_t{code}}, {"n", std::string(name)}});
    exec("update clientes set tipo=52 where codigo=101");
    exec("insert into clientes (codigo, nome, tipo) values (102, 'Zeca Revenda', 53)");
    exec("update itenspedido set baixa='2026-11-20' where pedido=16");
    exec("update itenspedido set baixa='2026-12-02' where pedido=10");
    // Returned quantity 2 equals the quantity sold, so the option for lines not fully returned
    // drops this order. It has a coupon and no invoice number, yet counts as invoiced.
    exec(
        "insert into itenspedido (codigo, pedido, produto, vd, codcli, vendedor, empresa, codpagto, cupom, "
        "datavenda, qtde, devolucao, unitario, total) values (50, 17, 2, 'V', 100, 2, 1, 1, 3, '2026-11-18', 2, 2, 5, "
        "10)");
    exec(
        "insert into itenspedido (codigo, pedido, produto, vd, codcli, vendedor, empresa, codpagto, nota, "
        "datavenda, qtde, devolucao, unitario, total) values (51, 18, 1, 'V', 102, 2, 1, 1, 0, '2026-11-19', 2, 0, 5, "
        "10)");
    conexao.IB_TVKTAB.commitRetaining();
    session.reports.relitensvende = [this](const RelitensvendeRequest& r) { itens.push_back(r); };
  }

  OrderItemsPanel& openItems() {
    EXPECT_TRUE(window->runOpener("Itensdepedidos1Click"));
    OrderItemsPanel& p = *window->orderItems;
    p.idti.setDate(makeDate(2026, 11, 1));
    p.idtf.setDate(makeDate(2026, 11, 30));
    return p;
  }
  // Clears the earlier requests, prints, and returns the order numbers listed. The request stays
  // in itens so that the caller can check its title and fields. If nothing was recorded it returns
  // an empty list instead of indexing past the end.
  Orders printed(OrderItemsPanel& p) {
    itens.clear();
    EXPECT_TRUE(p.BitBtn28.userClick());
    EXPECT_EQ(itens.size(), 1u);
    return itens.empty() ? Orders{} : orders(itens[0].rows);
  }
};

// Billing goes by invoice or coupon number alone on this panel. Order 16, with invoice 7 on
// condition 2, therefore counts as Faturados here, although the consumption panel leaves it out.
TEST_F(OrderItemsTest, OrderItemsListTheChosenLines) {
  struct Case {
    const char* name;
    std::function<void(OrderItemsPanel&)> set;
    Orders listed;  // in the report's order
  } const cases[] = {
      {"Venda by product, stock adjustments never", [](OrderItemsPanel&) {}, {10, 16, 18, 11, 17}},
      {"Devolução", [](OrderItemsPanel& p) { p.ComboBox1.setText("Devolução"); }, {12}},
      {"Troca", [](OrderItemsPanel& p) { p.ComboBox1.setText("Troca"); }, {13}},
      {"Bonificação", [](OrderItemsPanel& p) { p.ComboBox1.setText("Bonificação"); }, {14}},
      {"NF-e: by invoice date up to the last day, lines never invoiced left out",
       [](OrderItemsPanel& p) {
         // By order date both 10 and 16 fall in this period. By invoice date 10 (02/12) is too
         // late and 16 lands on the last day, which counts.
         p.tpemissao.setText("NF-e");
         p.idtf.setDate(makeDate(2026, 11, 20));
       },
       {16}},
      {"Pedido up to the last day",
       [](OrderItemsPanel& p) { p.idtf.setDate(makeDate(2026, 11, 18)); },
       {10, 16, 11, 17}},
      {"Faturados: invoice or coupon", [](OrderItemsPanel& p) { p.fatitens.setText("Faturados"); }, {10, 16, 17}},
      {"A faturar", [](OrderItemsPanel& p) { p.fatitens.setText("A faturar"); }, {18, 11}},
      {"only lines not fully returned", [](OrderItemsPanel& p) { p.opitens2.setChecked(true); }, {10, 16, 18, 11}},
      {"only the second type", [](OrderItemsPanel& p) { ASSERT_TRUE(p.tpcli2.userSelectText("Varejo")); }, {11}},
      {"three types in one group",
       [](OrderItemsPanel& p) {
         ASSERT_TRUE(p.tpcli1.userSelectText("Atacado"));
         ASSERT_TRUE(p.tpcli2.userSelectText("Varejo"));
         ASSERT_TRUE(p.tpcli3.userSelectText("Revenda"));
       },
       {10, 16, 18, 11, 17}},
      {"first and third types",
       [](OrderItemsPanel& p) {
         ASSERT_TRUE(p.tpcli1.userSelectText("Atacado"));
         ASSERT_TRUE(p.tpcli3.userSelectText("Revenda"));
       },
       {10, 16, 18, 17}},
      {"seller", [](OrderItemsPanel& p) { ASSERT_TRUE(p.dbitensvend.userSelectText("Davi Quitado")); }, {10}},
      {"group", [](OrderItemsPanel& p) { ASSERT_TRUE(p.dbitensgrupo.userSelectText("grupopro 2")); }, {11, 17}},
      {"sub-group",
       [](OrderItemsPanel& p) { ASSERT_TRUE(p.dbitenssub.userSelectText("grupoprosub 1")); },
       {10, 16, 18}},
      {"brand", [](OrderItemsPanel& p) { ASSERT_TRUE(p.dbitensmarca.userSelectText("Marca D'Beta")); }, {11, 17}},
      {"by client", [](OrderItemsPanel& p) { p.opgrupo.setText("Clientes"); }, {17, 10, 16, 11, 18}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrderItemsPanel& p = openItems();
    // The options stay between openings; each case starts from the defaults.
    p.ComboBox1.setText("Venda");
    // The type, seller, group and brand combos are not reset here, since opening does that: "first
    // and third types" follows a case that chose the second type and still expects it empty.
    p.tpemissao.setText("Pedido");
    p.fatitens.setText("Geral");
    p.opgrupo.setText("Produtos");
    p.opitens2.setChecked(false);
    c.set(p);
    EXPECT_EQ(printed(p), c.listed);
  }
}

TEST_F(OrderItemsTest, OrderItemsHandTheLayoutTitleGroupAndColumns) {
  OrderItemsPanel& p = openItems();
  printed(p);
  ASSERT_EQ(itens.size(), 1u);
  EXPECT_EQ(itens[0].title, "Itens por pedido de Todos os vendedores  (Venda) 01/11/2026 a 30/11/2026");
  EXPECT_EQ(itens[0].groupField, "PRODUTO");
  // The two leading columns depend on the grouping. Under a product they show the invoice and bar
  // code; under a client, as checked further down, the client's code and name.
  EXPECT_EQ(itens[0].codeField, "NOTA");
  EXPECT_EQ(itens[0].nameField, "CODBARRA1");
  EXPECT_EQ(itens[0].codeCaption, "N.F-e");
  EXPECT_EQ(itens[0].nameCaption, "Cod.Barras");
  // The three types are one parenthesised group of alternatives, all bound.
  ASSERT_TRUE(p.tpcli1.userSelectText("Atacado"));
  ASSERT_TRUE(p.tpcli2.userSelectText("Varejo"));
  ASSERT_TRUE(p.tpcli3.userSelectText("Revenda"));
  ASSERT_TRUE(p.dbitensvend.userSelectText("Beto Vendas"));
  p.opgrupo.setText("Clientes");
  p.ComboBox1.setText("Troca");
  printed(p);
  ASSERT_EQ(itens.size(), 1u);
  const RelitensvendeRequest& r = itens[0];
  // The parentheses matter because AND binds tighter than OR. Without them any line of the second
  // or third type would pass whatever the other filters say.
  EXPECT_NE(r.rows.sql.find(" and (clientes.tipo=:vtcl1 or clientes.tipo=:vtcl2 or clientes.tipo=:vtcl3)"),
            std::string::npos);
  EXPECT_EQ(r.title, "Itens por pedido de Beto Vendas (Troca) 01/11/2026 a 30/11/2026");
  EXPECT_EQ(r.groupField, "NCLI");
  EXPECT_EQ(r.codeField, "CODCLI");
  EXPECT_EQ(r.nameField, "NCLI");
  EXPECT_EQ(r.codeCaption, "Cod.Cliente");
  EXPECT_EQ(r.nameCaption, "Nome Cliente");
  // The one exchange, order 13, was sold by Beto to client 101, whose type is the second of the
  // three.
  EXPECT_EQ(orders(r.rows), (Orders{13}));
}

TEST_F(OrderItemsTest, OrderItemsStartFromTheSettingsClientTypes) {
  // A blank setting and one that is not a number choose nothing.
  struct Case {
    const char *pos1, *pos2, *pos3;
    Orders listed;
  } const cases[] = {{"51", "", " 53 ", {10, 16, 18, 17}}, {"", "52", "", {11}}, {"5x", "", "", {10, 16, 18, 11, 17}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pos1) + "/" + c.pos2 + "/" + c.pos3);
    // The settings hold type codes as text. Spaces around a code are ignored, so " 53 " works,
    // while "5x" is refused as a whole and not read as 5, which leaves the list unfiltered.
    exec("update configura set pos01=:a, pos02=:b, pos03=:c",
         {{"a", std::string(c.pos1)}, {"b", std::string(c.pos2)}, {"c", std::string(c.pos3)}});
    conexao.IB_TVKTAB.commitRetaining();
    // The panel takes up the settings when it is opened, so each case commits first and then opens
    // it again.
    OrderItemsPanel& p = openItems();
    EXPECT_EQ(printed(p), c.listed);
  }
  exec("update configura set pos01='51', pos02='52', pos03='53'");
  conexao.IB_TVKTAB.commitRetaining();
  OrderItemsPanel& p = openItems();
  // "Ger" clears its own type; "Cancelar" every filter.
  ASSERT_TRUE(p.Button2.userClick());
  EXPECT_EQ(printed(p), (Orders{10, 16, 18, 17}));
  ASSERT_TRUE(p.dbitensvend.userSelectText("Davi Quitado"));
  ASSERT_TRUE(p.BitBtn42.userClick());
  EXPECT_EQ(printed(p), (Orders{10, 16, 18, 11, 17}));
}

// A default OrderItemsInput is valid as it stands. The loop spoils one text field at a time
// through a member pointer, so each refusal can be put down to that field alone.
TEST_F(OrderItemsTest, OrderItemsStatementsRefuseTextsNoItemHolds) {
  const OrderItemsInput valid;
  EXPECT_TRUE(buildOrderItemsRequest(valid).has_value());
  for (std::string OrderItemsInput::*field :
       {&OrderItemsInput::kind, &OrderItemsInput::dateBasis, &OrderItemsInput::billing, &OrderItemsInput::grouping}) {
    OrderItemsInput in = valid;
    in.*field = "Outro";
    EXPECT_FALSE(buildOrderItemsRequest(in).has_value()) << in.kind << in.dateBasis << in.billing << in.grouping;
  }
}

TEST_F(OrderItemsTest, OrderItemsRefuseAPeriodEndingBeforeItStarts) {
  OrderItemsPanel& p = openItems();
  p.idtf.setDate(makeDate(2026, 10, 31));
  dialogs.expectMessage("A data final é anterior à data inicial");
  ASSERT_TRUE(p.BitBtn28.userClick());
  EXPECT_TRUE(itens.empty());
}

}  // namespace consumption_items_test
}  // namespace lumenar::reports::test
