// The list layouts: quantities masked by the product's decimals, pending
// quote items counted once, consumption weights, and the sold-items list.
#include "core/quote_report_hooks.h"
#include "core/session.h"
#include "core/sold_items_hooks.h"
#include "platform/db/value.h"
#include "reports/stock/requests.h"
#include "tests/reports/stock/stock_fixture.h"

namespace lumenar::reports::test {
namespace {

// Runs the list layouts over rows written as literal selects and compares the printed cells with
// totals worked out by hand. The rows come from soldItem, a lambda or text in place; rows turns
// them into one statement, shown runs the hook, and the model is read by band and element name.
// Some tests go on changing one request, so a later expectation also rests on the settings made
// before it. In soldItem the unit price is fixed at 10 and the database works out the total, so a
// quantity of 2.5 gives 25.
std::string soldItem(const std::string& pedido, int code, const std::string& produto, const std::string& qtde,
                     int decimais, const std::string& seller) {
  using T = StockLayoutsTest;
  return "cast('2025-03-10' as date) DATAVENDA, " + pedido + " PEDIDO, 100 CODCLI, " + T::s("Cliente Um") + " NCLI, " +
         T::s(produto) + " NPRO, " + std::to_string(code) + " PRODUTO, " + T::s("UN", 4) + " UNIDADE, " +
         T::s("Marca") + " NMAR, " + T::n("0") + " DEVOLUCAO, " + T::n(qtde) + " QTDE, " + std::to_string(decimais) +
         " DECIMAIS, " + T::n("10") + " UNITARIO, " + T::n(qtde + "*10") + " TOTAL, " + T::n("1") + " COMISSAO, " +
         T::s("VD", 4) + " VD, " + T::s(seller) + " NVENDE";
}

TEST_F(StockLayoutsTest, ItemsPerOrderShowQuantitiesByTheProductsDecimals) {
  RelitensvendeRequest request;
  // Positions 6 and 2 are PRODUTO and PEDIDO in soldItem's column list, so moving a column there
  // changes this sort. It keeps each product's rows together for its group.
  request.rows.sql = rows({soldItem("1", 10, "Areia", "2.5", 3, "Beto"), soldItem("2", 10, "Areia", "2.125", 3, "Beto"),
                           soldItem("3", 20, "Cimento", "4", 0, "Beto"), soldItem("4", 20, "Cimento", "1.5", 1, "Beto")}) +
                     " order by 6, 2";
  const report::PageModel m = shown(session.reports.relitensvende, request);
  // Three decimals are a limit, not a fixed width: 2.5 prints as 2,50 and 2.125 in full. With
  // none, 4 has no comma, and with one, 1.5 prints as 1,5.
  EXPECT_EQ(m.texts("bditens", "qtde"), (Strings{"2,50", "2,125", "4", "1,5"}));
  EXPECT_EQ(m.texts("bdgrupo", "nvende"), (Strings{"", ""})) << "grouped by product: no seller";
  // Areia is 25 + 21.25 = 46.25 and Cimento 40 + 15 = 55, which add up to the 101.25 below.
  EXPECT_EQ(m.texts("bdgrupo", "totgrupo"), (Strings{"46,25", "55,00"}));
  EXPECT_EQ(m.texts("bdtotal", "totgeral"), Strings{"101,25"});
  matchesReference(m, "relitensvende");

  // The four rows have the same seller, so the two product groups become one, and bySeller puts
  // the name on its heading.
  request.groupField = "NVENDE";
  request.bySeller = true;
  EXPECT_EQ(shown(session.reports.relitensvende, request).texts("bdgrupo", "nvende"), Strings{"Beto"});

  // The client cells bound to other columns, under their own captions.
  request.codeField = "PEDIDO";
  request.nameField = "NVENDE";
  request.codeCaption = "N.F-e";
  request.nameCaption = "Cod.Barras";
  const report::PageModel other = shown(session.reports.relitensvende, request);
  // The elements keep their names when bound elsewhere: codcli now shows the order number and ncli
  // the seller.
  EXPECT_EQ(other.texts("bditens", "codcli"), (Strings{"1", "2", "3", "4"}));
  EXPECT_EQ(other.texts("bditens", "ncli"), (Strings{"Beto", "Beto", "Beto", "Beto"}));
  EXPECT_EQ(other.texts("cabecalho", "ccodcli"), Strings{"N.F-e"});
  EXPECT_EQ(other.texts("cabecalho", "cncli"), Strings{"Cod.Barras"});
}

TEST_F(StockLayoutsTest, APendingProductWithOneItemCountsItOnceInLineAndTotal) {
  core::QuoteItemsTotalsPrint request;
  request.sql = rows({s("Prego") + " NOME, 7 PRODUTO, " + n("3") + " QTDE, " + s("KG", 4) + " UNIDADE, " +
                      "cast('2025-03-12' as date) DTENTREGA, " + s("Gerdau") + " NMAR, " + n("30") + " TOTAL, 55 ORCAMENTO, " +
                      s("OR", 4) + " VD"});
  // The semicolon joins two columns into one group key, so a product is told apart by name and
  // code together.
  request.groupField = "NOME;PRODUTO";
  request.rlband26 = 15;
  request.title = "Total dos produtos de venda orçados";
  // Both passes use the same request and session. A quantity counted twice, or left over from the
  // first pass, would show as 6 instead of 3.
  for (int preview = 0; preview < 2; ++preview) {
    const report::PageModel m = shown(session.reports.relitenspend, request);
    EXPECT_EQ(m.texts("RLBand26", "quantidade"), Strings{"3"});
    EXPECT_EQ(m.texts("RLBand26", "lnome"), Strings{"Prego"});
    EXPECT_EQ(m.texts("RLBand26", "lmarca"), Strings{"Gerdau"});
    EXPECT_EQ(m.texts("bdtotal", "qtdgeral"), Strings{"3"}) << "a second preview starts from zero";
    EXPECT_EQ(m.texts("bdtotal", "totgeral"), Strings{"30,00"});
  }
}

TEST_F(StockLayoutsTest, ConsumptionCountsQuantityAndWeightPerProductClientAndReport) {
  // peso is the weight of one unit, and TOTAL is the quantity times the fixed unit price of 2.
  auto item = [](const std::string& cli, const std::string& pro, const std::string& q, const std::string& peso) {
    return s(cli) + " NCLI, " + s("123") + " CPF, " + s(pro) + " NPRO, 1 PRODUTO, cast('2025-03-01' as date) DATAVENDA, " +
           s("VD", 4) + " VD, " + n("2") + " UNITARIO, " + n(q) + " QTDE, " + s("UN", 4) + " UNIDADE, " + n(q + "*2") +
           " TOTAL, " + n("1") + " CUSTOTOTAL, 0 NOTA, " + n("9") + " ESTOQUE, 1 PEDIDO, " + s("Beto") + " NVEND, " +
           n(peso) + " PESO";
  };
  ConsumoItensRequest request;
  // Ana has 2 + 1 = 3 of Saco, weighing 3 * 2.5 = 7.5, and 4 of Vale without weight, so 7 in all.
  // Bia has 1.5 weighing 3.75. The report ends at 8.5 and 11.25.
  request.rows.sql = rows({item("Ana", "Saco", "2", "2.5"), item("Ana", "Saco", "1", "2.5"), item("Ana", "Vale", "4", "0"),
                           item("Bia", "Saco", "1.5", "2.5")});
  const report::PageModel m = shown(session.reports.consumoItens, request);
  EXPECT_EQ(m.texts("bdproduto", "qtdproduto"), (Strings{"3", "4", "1,5"}));
  EXPECT_EQ(m.texts("bdproduto", "pesoproduto"), (Strings{"7,500 Kg", "0,000 Kg", "3,750 Kg"}))
      << "a weight of 0 adds no weight; its quantity counts";
  EXPECT_EQ(m.texts("bdtotcliente", "qtdcliente"), (Strings{"7", "1,5"}));
  EXPECT_EQ(m.texts("bdtotcliente", "pesocliente"), (Strings{"7,500 Kg", "3,750 Kg"}));
  EXPECT_EQ(m.texts("bdtotal", "qtdgeral"), Strings{"8,5"});
  EXPECT_EQ(m.texts("bdtotal", "pesogeral"), Strings{"11,250 Kg"});
  matchesReference(m, "consumo");

  // Regrouped by seller, each product's lines under its own heading.
  request.groupField = "NVEND";
  // The product key has to begin with the same column as the outer group, now the seller instead
  // of the client.
  request.productGroupFields = "NVEND;NPRO";
  request.titleField = "NVEND";
  request.subtitleField = "VD";
  request.dateCaption = "Dt.Compra";
  request.personCaption = "Comprador";
  request.analytic = true;
  const report::PageModel bySeller = shown(session.reports.consumoItens, request);
  EXPECT_EQ(bySeller.texts("bdcliente", "ncli"), Strings{"Beto"});
  EXPECT_EQ(bySeller.texts("bdtotcliente", "qtdcliente"), Strings{"8,5"});
  // Saco gets two headings because a group ends when its key changes from one row to the next. The
  // rows run Saco, Saco, Vale, Saco, and the statement does not sort them.
  EXPECT_EQ(bySeller.texts("bdtitproduto", "tnpro"), (Strings{"Saco", "Vale", "Saco"}));
  // The four source rows still print one line each; only the name cell is blank.
  EXPECT_EQ(bySeller.texts("bditem", "npro"), Strings(4, "")) << "the name stands on the product's heading";
  EXPECT_EQ(bySeller.texts("cabecalho", "cdatavenda"), Strings{"Dt.Compra"});
  EXPECT_EQ(bySeller.texts("cabecalho", "cnvend"), Strings{"Comprador"});
}

TEST_F(StockLayoutsTest, TheSoldItemsListPrintsTheBrowsersRowsAndAFailingStatementPreviewsNothing) {
  const core::SoldItemsListing listing{
      rows({"cast('2025-03-10' as date) DATAVENDA, " + s("Areia") + " NPROD, " + n("2") + " QTDE, " + n("0") +
            " DEVOLUCAO, " + n("10") + " UNITARIO, 9 PEDIDO, " + s("Ana") + " NCLI, " + s("Rui") + " CONTATO, " +
            s("2799") + " FONE, " + s("Beto") + " NVEND"}),
      {}};
  const report::PageModel m = shown(session.reports.relitens, listing);
  EXPECT_EQ(m.texts("cabecalho", "titulo"), Strings{"Relatório de itens de venda"});
  // The company name and support line are not columns of the row; they come from the session the
  // fixture prepares.
  EXPECT_EQ(m.texts("cabecalho", "empnome"), Strings{"Casa Bela Vista"});
  EXPECT_EQ(m.texts("cabecalho", "suporte"), Strings{"Suporte 0800"});
  EXPECT_EQ(m.texts("bditens", "nprod"), Strings{"Areia"});
  matchesReference(m, "relitens");

  previews.clear();
  // The expectation must stand before the call, since the message appears while the hook runs.
  dialogs.expectMessage();
  session.reports.relitens({"select nada from tabela_inexistente", {}});
  EXPECT_TRUE(previews.empty());
}

}  // namespace
}  // namespace lumenar::reports::test
