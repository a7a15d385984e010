// Shelf labels read back by zbar, their coded price and serial lines, and
// the production labels' volumes.
#include "core/session.h"
#include "platform/report/render/render.h"
#include "reports/stock/requests.h"
#include "reports/stock/stock_report.h"
#include "tests/platform/report/zbar_reader.h"
#include "tests/reports/stock/stock_fixture.h"

namespace lumenar::reports::test {
namespace {

// Feeds made-up product rows to the label hooks and reads the result back twice: as texts of the
// page model, and as barcodes decoded from the rendered page. A Label goes through labelRows into
// a select, the select goes into a request, and shown runs the hook and returns the model that
// decoded crops and scans. The production labels build their rows in a lambda instead. Expected
// messages are registered before the call that raises them, and previews is cleared before it is
// counted. The defaults let a case name only the columns it is about.
struct Label {
  int codigo;
  const char* codbarra1;
  const char* codbarra4;
  const char* valor1 = "12.5";
  const char* dtcadastro = "2024-03-15";
  const char* obs2 = "";
  const char* nomeres = "";
};

// Names are derived from the code, so codigo 7 gives FAB7 and Produto 7. The price columns hold
// different values, which lets an expected text show the column it came from.
std::string labelRows(std::initializer_list<Label> labels) {
  using T = StockLayoutsTest;
  Strings selects;
  for (const Label& l : labels)
    selects.push_back(std::to_string(l.codigo) + " CODIGO, " + T::s(l.codbarra1, 20) + " CODBARRA1, " +
                      T::s(l.codbarra4, 20) + " CODBARRA4, " + T::s("FAB" + std::to_string(l.codigo), 13) +
                      " CODFABRICA, " + T::s("Produto " + std::to_string(l.codigo)) + " NOME, " + T::s(l.nomeres) +
                      " NOMERES, " + T::s("Marca") + " NMAR, " + T::s("M") + " NTAMANHO, " + T::n(l.valor1) +
                      " VALOR1, " + T::n("20") + " VALOR2, " + T::n("30") + " VALOR3, " + T::n("40") + " VALOR4, " +
                      T::n("50") + " VALOR5, " + T::n("60") + " VALOR6, " + T::n("11") + " PRECOTABELA, " +
                      T::n("7.25") + " CUSTO, " + T::s(l.obs2) + " OBS2, " + T::s("A1") + " SETOR2, " + T::n("12") +
                      " QTEMBALA, cast('" + l.dtcadastro + "' as date) DTCADASTRO");
  return T::rows(selects);
}

// What zbar reads in the barcode cell of each label (300 dpi).
Strings decoded(const report::PageModel& m, const std::string& layout) {
  const report::Layout l = stock::stockLayout(layout);
  // The cast is there only to reach findElement. The layout object is itself const, so nothing may
  // be written through it.
  const report::Rect cell = const_cast<report::Layout&>(l).findElement("codbarras")->rect;
  Strings out;
  for (int print : m.printsOf("etiqueta")) {
    // The cell's rectangle is relative to its band, so the place on the page is the band's corner
    // plus the cell's offset.
    const report::BandPrint& b = m.bands.at(static_cast<std::size_t>(print));
    const report::render::PageImage page = report::render::renderPage(m, b.page, 300);
    std::string read;
    // The crop takes in 4 units more on the left and right and 2 more above and below, so the bars
    // are not cut at the cell's edge. A label with no readable symbol still adds an empty string,
    // which keeps the results in step with the labels.
    for (const auto& symbol : report::test::readSymbols(report::test::crop(
             page.argb, page.width, {b.rect.x + cell.x - 4, b.rect.y + cell.y - 2, cell.w + 8, cell.h + 4}, 300)))
      read += symbol.data;
    out.push_back(read);
  }
  return out;
}

TEST_F(StockLayoutsTest, LabelBarcodesFollowTheSourceRuleAndReadBack) {
  ProductLabelsRequest request;
  // CODBARRA1 wins unless it is empty or SEM GTIN, then CODBARRA4, then the product's own code.
  // Label 3 has both and keeps 7891234; label 1 falls to 7890001; labels 2 and 4 have neither and
  // print 2 and 4.
  request.rows.sql = labelRows({{1, "SEM GTIN", "7890001"}, {2, "", ""}, {3, "7891234", "7899999"}, {4, "SEM GTIN", ""}});
  request.priceSwitch = "s";
  for (int model : {1, 12, 15}) {
    SCOPED_TRACE(model);
    request.model = model;
    const report::PageModel m = shown(session.reports.etiquetas, request);
    // The layout name must match the model just printed, because decoded takes the barcode cell's
    // position from that layout.
    EXPECT_EQ(decoded(m, model == 1 ? "etiqestoque" : model == 12 ? "etiqestoq12" : "etiqestoq15"),
              (Strings{"7890001", "2", "7891234", "4"}));
  }
  request.model = 1;
  const report::PageModel m = shown(session.reports.etiquetas, request);
  EXPECT_EQ(m.texts("etiqueta", "codprod"), (Strings{"7890001", "2", "7891234", "4"}));
  EXPECT_EQ(m.texts("etiqueta", "preco"), (Strings{"12,50", "12,50", "12,50", "12,50"}));
  // With the price off, the code line carries three amounts times 100: 12.5 gives 0001250, the
  // table price 11 gives 0001100 and the cost 7.25 gives 0000725.
  request.priceSwitch = "n";
  EXPECT_EQ(shown(session.reports.etiquetas, request).texts("etiqueta", "codprod")[0], "0001250.0001100.0000725")
      << "no price: value, table price and cost in seven digits";
}

TEST_F(StockLayoutsTest, ModelEightCodesThePriceAndModelElevenTheSerial) {
  ProductLabelsRequest request;
  request.rows.sql = labelRows({{1, "", "", "12.5", "2024-03-15", "SN123*lote 4"}, {2, "", "", "0", "2024-03-01", "sem serie"}});
  request.model = 8;
  // The price follows the prefix in five digits, 12.5 as 01250 and 0 as 00000. The two dates
  // differ only in the day and share one prefix, so the day plays no part in it.
  EXPECT_EQ(shown(session.reports.etiquetas, request).texts("etiqueta", "precocod"),
            (Strings{"032400" "01250", "032400" "00000"}));
  request.model = 11;
  request.priceSwitch = "s";
  const report::PageModel m = shown(session.reports.etiquetas, request);
  // The serial is the part of OBS2 before the asterisk; a remark without an asterisk gives no
  // serial, not the whole remark.
  EXPECT_EQ(m.texts("etiqueta", "serie"), (Strings{"Série: SN123", "Série: "}));
  EXPECT_EQ(m.texts("etiqueta", "nome"), (Strings{"Produto 1", "Produto 2"})) << "no short name: the name";
  EXPECT_EQ(decoded(m, "etiqestoq11"), (Strings{"1", "2"}));
}

TEST_F(StockLayoutsTest, ACodeTheBarsCannotHoldPrintsAsTextAndAnUnknownModelIsRefused) {
  ProductLabelsRequest request;
  request.rows.sql = labelRows({{1, "abc-1", ""}});
  request.model = 10;
  // The message lists the product by name, and the label is still printed with its code as text.
  dialogs.expectMessage("Código sem barras (caracteres que o código de barras não aceita):\nProduto 1");
  const report::PageModel m = shown(session.reports.etiquetas, request);
  EXPECT_EQ(m.texts("etiqueta", "codbarras"), Strings{"abc-1"});
  EXPECT_EQ(m.texts("etiqueta", "textobarras"), Strings{"abc-1"});

  request.model = 4;
  // The label printed above left a preview behind, which would hide whether the refused model
  // added one.
  previews.clear();
  dialogs.expectMessage("Modelo não defindo");
  session.reports.etiquetas(request);
  EXPECT_TRUE(previews.empty());
}

TEST_F(StockLayoutsTest, ProductionLabelsPrintAVolumePerOrderTypeAndVolume) {
  // The order, type and volume passed here are what tells one label from another; extra fills
  // CAMPO01, the second line of the item.
  auto item = [](int order, const char* type, int volume, const char* extra) {
    return s(std::to_string(order)) + " CAMPO05, " + s(type) + " CAMPO04, " + std::to_string(volume) + " VL2, " +
           s("NF9") + " CAMPO03, " + s("Rep") + " CAMPO06, " + s("Transp") + " CAMPO07, " + s(extra) + " CAMPO01, " +
           n("2") + " VALOR1, " + s("Porta") + " NOME1, " +
           "'Cliente' NOME, 'Rua' ENDERECO, 'Centro' BAIRRO, 'Serra' CIDADE, 'ES' ESTADO, '27' FONE, '29000' CEP, 'Fant' FANTASIA";
  };
  ProductionLabelsRequest request;
  request.rows.sql = rows({item(7, "A", 1, ""), item(7, "A", 2, "segunda linha"), item(8, "B", 1, "")});
  request.model = 2;
  // The count runs through the whole print, not per order: order 8 has only its volume 1, yet it
  // prints as 3 / 3.
  EXPECT_EQ(shown(session.reports.etiquetasProducao, request).texts("cabecalhoetq", "volume"),
            (Strings{"Volume 1 / 3", "Volume 2 / 3", "Volume 3 / 3"}));
  request.model = 1;
  request.paperWidthMm = 100;
  request.paperHeightMm = 70;
  const report::PageModel m = shown(session.reports.etiquetasProducao, request);
  EXPECT_EQ(m.pages.size(), 3u);
  EXPECT_EQ(m.texts("bdrodape", "pedidorodape"), (Strings{"7", "7", "8"}));
  EXPECT_EQ(m.texts("bdrodape", "pagina"), (Strings{"Página 1/3", "Página 2/3", "Página 3/3"}));
  EXPECT_NEAR(m.pages[0].height, report::mmToUnits(70), 0.5) << "the paper of the request";
  // Only the second row has a text in CAMPO01, so its band grows from 17 to 34 while its
  // neighbours stay at one line.
  std::vector<double> heights;
  for (int print : m.printsOf("bditem")) heights.push_back(m.bands.at(static_cast<std::size_t>(print)).rect.h);
  EXPECT_EQ(heights, (std::vector<double>{17, 34, 17})) << "a single-height line without a second line";
  EXPECT_TRUE(m.printsOf("bordainferior").empty()) << "no border lines unless asked";

  // The 100 by 70 mm paper set above stays in the request, so both models are measured on that
  // width.
  request.printItems = false;
  request.borderLines = true;
  for (int model : {1, 2}) {
    SCOPED_TRACE(model);
    request.model = model;
    const report::PageModel bare = shown(session.reports.etiquetasProducao, request);
    EXPECT_TRUE(bare.texts("bditem", "nome1").empty()) << "no item lines";
    EXPECT_EQ(bare.printsOf("bordainferior").size(), 3u) << "a bottom line on every label";
    for (const report::Page& page : bare.pages)
      for (const report::PageItem& item : page.items)
        if (const auto* t = std::get_if<report::TextItem>(&item.shape)) {
          // The right edge must stay 2 mm inside the paper, with half a unit allowed for rounding.
          EXPECT_LE(t->rect.right(), page.width - report::mmToUnits(2) + 0.5) << t->text << " inside the 100 mm label";
        }
  }

  // Rows the layout cannot lay out: the user is told, nothing shows, and the
  // panel hears it (false) so it keeps no marks for a print that never was.
  previews.clear();
  EXPECT_TRUE(session.reports.etiquetasProducao(request));
  // The table does not exist, so the statement itself fails. Both hooks get the same rows, and
  // each needs its own expected message.
  request.rows.sql = "select 1 from nenhumatabela";
  dialogs.expectMessage();
  EXPECT_FALSE(session.reports.etiquetasProducao(request));
  RelproduRequest list;
  list.rows = request.rows;
  dialogs.expectMessage();
  EXPECT_FALSE(session.reports.relprodu(list));
  // The one preview is from the successful call after the clear; the two failures added none.
  EXPECT_EQ(previews.size(), 1u);
}

}  // namespace
}  // namespace lumenar::reports::test
