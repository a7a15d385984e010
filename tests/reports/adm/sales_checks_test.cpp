// The layouts that check sales and stock row by row: which orders the order
// check lists in each mode, the price conference against the stored table
// only, the delivery conference of a product never invoiced, and the
// below-minimum suggestion with its similar stock. Each also takes the
// request its caller builds.
#include <utility>

#include "core/delivery_hooks.h"
#include "core/maintenance/order_checks.h"
#include "core/order_check_print.h"
#include "core/session.h"
#include "core/sold_items_hooks.h"
#include "reports/adm/requests.h"
#include "sales/entrega/delivery_lines.h"
#include "sales/itensvda/sold_items.h"
#include "tests/reports/adm/sales_checks_fixture.h"

namespace lumenar::reports::test {
namespace {

// Adds the client, the seller and the revenue condition, each with code 1, which saleLine() writes
// into its rows. The products 10, 20 and 30 come from the base class.
class ChecksTest : public SalesChecksTest {
 protected:
  void SetUp() override {
    SalesChecksTest::SetUp();
    exec("insert into clientes (codigo, nome) values (1, 'Ana D''Ávila')");
    exec("insert into vendedor (cod, nome) values (1, 'Beto')");
    exec("insert into condpagto (codigo, nome, receita) values (1, 'À vista', 'S')");
    conexao.IB_TVKTAB.commitRetaining();
  }
  // Inserts one line dated 10/03/2025 with its total worked out as quantity times price. The mark
  // goes into SELECIONA, by which the delivery test later picks its lines. Quantity and price must
  // be readable numbers, as the parsed results are used without a check.
  void saleLine(int pedido, int produto, const char* qtde, const char* unitario, const char* mark = "") {
    exec("insert into itenspedido (pedido, codcli, vendedor, codpagto, produto, qtde, unitario, total, datavenda, "
         "seleciona, vd) values (:p, 1, 1, 1, :pr, :q, :u, :t, '2025-03-10', :m, 'V')",
         {{"p", std::int64_t{pedido}},
          {"pr", std::int64_t{produto}},
          {"q", *Decimal::parse(qtde)},
          {"u", *Decimal::parse(unitario)},
          {"t", *Decimal::parse(qtde) * *Decimal::parse(unitario)},
          {"m", std::string(mark)}});
  }
  // Stores only what ties a receivable to its order, with the same client and date as saleLine()
  // uses and a commission of 0.
  void receivable(int pedido) {
    exec("insert into contarec (pedido, codcli, emissao, comissao) values (:p, 1, '2025-03-10', 0)",
         {{"p", std::int64_t{pedido}}});
  }
};

TEST_F(ChecksTest, TheOrderCheckListsTheOrdersWithoutSaleLinesInModePElseWithoutReceivables) {
  saleLine(501, 10, "1", "10");  // lines, no receivable
  receivable(502);               // a receivable, no line
  saleLine(503, 10, "1", "10");  // both
  receivable(503);
  // The orders to check are literal rows; only the lines and receivables they are checked against
  // are stored in tables.
  auto order = [](int pedido) {
    return "cast('2025-03-10' as date) EMISSAO, " + std::to_string(pedido) + " PEDIDO, " + s("Ana") + " NOME, " +
           n("0") + " COMISSAO";
  };
  // All three orders go into each print, so the layout itself does the filtering. Order 503 has
  // both a line and a receivable and must appear in none of the modes.
  core::OrderCheckPrint p{rows({order(501), order(502), order(503)}), {}, "Checagem", ""};
  // "i" and "r" give the same list: the layout treats "p" apart and both of the others alike.
  for (const auto& [mode, listed] : {std::pair{"p", Strings{"502"}}, {"i", Strings{"501"}}, {"r", Strings{"501"}}}) {
    p.vtipochecagem = mode;
    const report::PageModel m = shown(session.reports.checagemped, p);
    EXPECT_EQ(m.texts("RLBand28", "pedido"), listed) << "mode " << mode;
    EXPECT_EQ(m.texts("cabecalho", "titulo"), Strings{"Checagem"});
  }
}

TEST_F(ChecksTest, TheTablesHubsOrderCheckPreviewsBothChecks) {
  saleLine(501, 10, "1", "10");
  receivable(502);
  conexao.IB_TVKTAB.commitRetaining();
  // Two date prompts are answered, both with a day before the orders' 10/03/2025, so that the
  // orders fall within the checks.
  dialogs.expectInput("01/03/2025", "Data").expectInput("01/03/2025", "Data");
  core::maintenance::checkOrders(session);
  ASSERT_EQ(previews.size(), 2u);
  // The orders without lines print first, then those without receivables. Here the checks read the
  // orders from the tables, hence the client's stored name in the second one.
  EXPECT_EQ(previews[0].texts("RLBand28", "pedido"), Strings{"502"});
  EXPECT_EQ(previews[1].texts("RLBand28", "pedido"), Strings{"501"});
  EXPECT_EQ(previews[1].texts("RLBand28", "nome"), Strings{"Ana D'Ávila"});
  matchesReference(previews[0], "checagemped");
}

// Items of products 10 (brand Forte, VALOR2 12,50), 20 (no brand row, VALOR2
// 22,00) and 77 (not registered).
TEST_F(ChecksTest, ThePriceConferenceComparesWithTheStoredTableAndATableOutsideOneToSixAddsNothing) {
  // Prices carry four decimals through n(), which lets 21.995 reach the layout unrounded.
  auto item = [](int produto, int pedido, const char* unitario, const char* qtde) {
    return std::to_string(produto) + " PRODUTO, " + std::to_string(pedido) + " PEDIDO, " + n(unitario) +
           " UNITARIO, " + n(qtde) + " QTDE";
  };
  core::PriceConferencePrint p;
  p.list = {rows({item(10, 700, "11", "2"), item(20, 701, "21.995", "1"), item(77, 702, "5", "1")}), {}};
  p.title = "Conferência de preços Beto";
  p.tableLabel = "Tabela 2";
  // Starts at 1 rather than 0 to show that the print adds to the caller's amount and does not
  // overwrite it.
  Decimal running = Decimal::fromInt(1);
  p.difference = &running;
  // Table 2 compares with VALOR2.
  p.table = 2;
  report::PageModel m = shown(session.reports.acerto, p);
  EXPECT_EQ(m.texts("bdacerto", "nome"), (Strings{"Areia", "Brita", ""}));
  // Product 20 has a brand code without a row: its brand stays blank, but the line still prints
  // with its name and price.
  EXPECT_EQ(m.texts("bdacerto", "nmar"), (Strings{"Forte", "", ""}));
  EXPECT_EQ(m.texts("bdacerto", "tabela"), (Strings{"12,50", "22,00", ""}));
  // Each difference is (price sold - table price) x quantity: (11 - 12,50) x 2 = -3,00 and (21,995
  // - 22) x 1 = -0,005. Product 77 has no table price, so it gets no difference at all.
  EXPECT_EQ(m.texts("bdacerto", "diferenca"), (Strings{"-3,00", "0,00", ""})) << "-0,005 rounds half to even";
  EXPECT_EQ(m.texts("bdtotal", "totdiferenca"), Strings{"-3,00"});
  EXPECT_EQ(m.texts("cabecalho", "ltabacerto"), Strings{"Tabela 2"});
  // 1 - 3 = -2 exactly: the half cent is rounded away before it is added, otherwise this would be
  // -2,005.
  EXPECT_EQ(running, *Decimal::parse("-2")) << "the caller's running difference gets the same amounts";
  matchesReference(m, "acerto");

  // Table 6 is the last one compared (no product has a VALOR6: it counts 0).
  const std::pair<int, Strings> tables[] = {{0, {"", "", ""}}, {6, {"0,00", "0,00", ""}}, {7, {"", "", ""}}};
  for (const auto& [table, prices] : tables) {
    p.table = table;
    // Reset for each table, since the print adds to whatever the variable holds.
    running = Decimal();
    m = shown(session.reports.acerto, p);
    EXPECT_EQ(m.texts("bdacerto", "tabela"), prices) << table;
    // Table 6 does compare: against a price of 0 the whole amount sold becomes the difference, so
    // the blank and zero checks below hold only for tables 0 and 7.
    if (table == 6) continue;
    EXPECT_EQ(m.texts("bdacerto", "diferenca"), (Strings{"", "", ""})) << table;
    EXPECT_EQ(m.texts("bdtotal", "totdiferenca"), Strings{"0,00"}) << table;
    EXPECT_EQ(running, Decimal()) << table;
  }
}

TEST_F(ChecksTest, ThePriceConferenceReadsTheSoldItemsBrowsersList) {
  // Sold at 11 against the VALOR1 of 10, for 2 units: (11 - 10) x 2 = 2,00.
  saleLine(700, 10, "2", "11");
  // The statement comes from the sold items' own builder with no filter set, so its column names
  // are checked against those the layout reads.
  const sales::SoldItemsSql list = sales::soldItemsSql({});
  Decimal running;
  // The print receives a pointer to running, which therefore has to outlive the call.
  core::PriceConferencePrint p{{list.sql, list.params}, 1, "Conferência de preços", "Tabela 1", &running};
  const report::PageModel m = shown(session.reports.acerto, p);
  EXPECT_EQ(m.texts("bdacerto", "diferenca"), Strings{"2,00"});
  EXPECT_EQ(running, Decimal::fromInt(2));
}

// Loaded: product 10 in two lines (3 for 30,00), product 20 (4 for 80,00).
// Invoiced: product 10, 2 for 22,00, and product 30, which was not loaded.
TEST_F(ChecksTest, TheDeliveryConferenceShowsAProductNeverInvoicedWithItsWholeOrderedValue) {
  // The mark "C-T2" makes these the loaded lines and "P-T2" makes the later ones the invoiced
  // lines. The two lines of product 10 must merge into one row with a quantity of 3.
  saleLine(900, 10, "2", "10", "C-T2");
  saleLine(900, 10, "1", "10", "C-T2");
  saleLine(900, 20, "4", "20", "C-T2");
  saleLine(901, 10, "2", "11", "P-T2");
  saleLine(901, 30, "1", "5", "P-T2");
  db::Transaction& tr = conexao.IB_TVKTAB;
  // Loaded lines go first and invoiced lines second; the loaded ones decide which products are
  // listed.
  const core::DeliveryConferencePrint p{"Conferência de preço e qtde do faturamento de entregas Ana",
                                        sales::markedLines(tr, sales::DeliveryKind::Pedido, "C-T2"),
                                        sales::markedLines(tr, sales::DeliveryKind::Pedido, "P-T2")};
  const report::PageModel m = shown(session.reports.acerto2, p);
  // For product 10, qtdif is 3 - 2, vldif is what the 2 invoiced units cost above the ordered
  // price (22 - 2 x 10), and diffat is 30 - 22. Product 20 was never invoiced, so its price
  // difference is 0,00 while the full 80,00 remains in diffat.
  const std::pair<const char*, Strings> expected[] = {
      {"codigo", {"10", "20"}},          {"nome", {"Areia", "Brita"}},      {"qtped", {"3", "4"}},
      {"vlped", {"30,00", "80,00"}},     {"qtfat", {"2", "0"}},             {"vlfat", {"22,00", "0,00"}},
      {"qtdif", {"1", "4"}},             {"vldif", {"2,00", "0,00"}},       {"diffat", {"8,00", "80,00"}},
  };
  for (const auto& [cell, values] : expected) EXPECT_EQ(m.texts("bdac23", cell), values) << cell;
  // The totals add the two listed rows only: 30 + 80, 22 + 0, 1 + 4, 2 + 0 and 8 + 80. The 5,00
  // invoiced for product 30 is not part of totvlfat.
  const std::pair<const char*, const char*> totals[] = {
      {"totvlped", "110,00"}, {"totvlfat", "22,00"}, {"totqtdif", "5"}, {"totvldif", "2,00"}, {"totdiffat", "88,00"}};
  for (const auto& [cell, value] : totals) EXPECT_EQ(m.texts("bdtotal", cell), Strings{value}) << cell;
  matchesReference(m, "acerto2");
}

// Product 10 (factory code "AB-1") has product 20's stock as similar;
// product 30's code "1%" matches only OBS2 texts holding "1%" itself; rows
// 40 and 50 have no factory code.
TEST_F(ChecksTest, TheSuggestionCountsSimilarStockByTheLiteralFactoryCodeAndPrintsOnlyAboveZero) {
  // Only product 10 has purchases (2) and sales (1), so it alone shows how these enter the
  // forecast.
  auto product = [](int codigo, const char* fab, const char* estoque, const char* min1, const char* min2) {
    return std::to_string(codigo) + " CODIGO, " + s(fab, 13) + " CODFABRICA, " + s("P" + std::to_string(codigo)) +
           " NOMEPROD, " + s("Forte") + " NOMEMARCA, " + n(estoque) + " ESTOQUE, " + n(min1) + " QTMIN1, " + n(min2) +
           " QTMIN2, " + n(codigo == 10 ? "2" : "0") + " QTCOMPRAS, " + n(codigo == 10 ? "1" : "0") + " QTVENDAS";
  };
  QtdeminiRequest request;
  request.rows.sql = rows({product(10, "AB-1", "5", "20", "8"), product(40, "  ", "1", "4", "2"),
                           product(30, "1%", "7", "10", "0"), product(50, "", "6", "6", "0")});
  report::PageModel m = shown(session.reports.qtdemini, request);
  // The code cell prints the factory code, or the product's own code when the factory code is
  // blank, as for 40.
  EXPECT_EQ(m.texts("bdminimo", "codigo"), (Strings{"AB-1", "40", "1%"})) << "a suggestion of 0 does not print";
  // Product 10 finds the stock of 3 of product 20, whose OBS2 names "AB-1". Product 30 gets 0: its
  // own stock of 7 does not count as similar, although its OBS2 names "1%".
  EXPECT_EQ(m.texts("bdminimo", "similar"), (Strings{"3", "0", "0"}));
  // The forecast is stock plus similar stock plus purchases less sales: 5 + 3 + 2 - 1 = 9 for
  // product 10.
  EXPECT_EQ(m.texts("bdminimo", "previsao"), (Strings{"9", "1", "7"}));
  // The suggestion is the minimum less the forecast: 20 - 9, 4 - 1 and 10 - 7. Product 50 comes to
  // 6 - 6 = 0 and is left out.
  EXPECT_EQ(m.texts("bdminimo", "sugestao"), (Strings{"11", "3", "3"}));
  EXPECT_EQ(m.texts("bdminimo", "dbminimo"), (Strings{"20", "4", "10"}));
  matchesReference(m, "qtdemini");

  // Urgency measures against QTMIN2 instead of QTMIN1. Product 10 then gives 8 - 9 = -1, and
  // products 30 and 50 have a minimum of 0, so only 40 remains with 2 - 1 = 1.
  request.urgency = true;
  request.title = "Quantidade mínima de estoque - Qtde Urgência";
  m = shown(session.reports.qtdemini, request);
  EXPECT_EQ(m.texts("bdminimo", "codigo"), Strings{"40"});
  EXPECT_EQ(m.texts("bdminimo", "dbminimo"), Strings{"2"});
  EXPECT_EQ(m.texts("bdminimo", "sugestao"), Strings{"1"});
  EXPECT_EQ(m.texts("cabecalho", "titulo"), Strings{"Quantidade mínima de estoque - Qtde Urgência"});
}

}  // namespace
}  // namespace lumenar::reports::test
