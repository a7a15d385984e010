/*
 * Fills the shelf and production label layouts with the texts of each row as they print. For shelf
 * labels, the model picks the layout, and a before-print handler writes the texts that models
 * share, then those of its own model. The small helpers turn a missing or null column into empty
 * text or a default amount, and skip elements a layout lacks, so one handler serves all the
 * layouts. Names of products whose code cannot become bars gather in a list shared with the
 * caller, complete only once the labels have been laid out. Production labels take their company
 * texts up front and leave only the item band to a handler.
 */
#include "reports/stock/labels.h"

#include <algorithm>
#include <map>

#include "platform/base/datetime.h"
#include "platform/base/number_format.h"
#include "platform/db/value.h"
#include "reports/stock/stock_report.h"

namespace lumenar::reports::stock {
namespace {

constexpr const char* kLabelPrice = "#,###,###,##0.00;-#,###,###,##0.00;0.00";
// Stored in CODBARRA1 for a product without a GTIN; it counts as no barcode, just as an empty
// column does.
constexpr const char* kNoGtin = "SEM GTIN";

// A column of the label row; empty when the row lacks it or it is null.
std::string rowText(const report::PrintEvent& ev, std::string_view name) {
  const db::Value* v = ev.data ? ev.data->find(name) : nullptr;
  return v && !db::isNull(*v) ? db::toText(*v) : std::string();
}
Decimal rowAmount(const report::PrintEvent& ev, std::string_view name) {
  const db::Value* v = ev.data ? ev.data->find(name) : nullptr;
  return v && !db::isNull(*v) ? db::toDecimal(*v, kScale) : Decimal();
}
// Does nothing when the layout has no such element, which is why the shared texts can be set for
// every model alike.
void setText(report::PrintEvent& ev, std::string_view element, const std::string& text) {
  if (report::Element* e = ev.report.layout().findElement(element)) e->text = text;
}
void setShown(report::PrintEvent& ev, std::string_view element, bool shown) {
  if (report::Element* e = ev.report.layout().findElement(element)) e->visible = shown;
}

// Subset A covers the character codes 0 to 95, so "ABC-12" fits and "abc" does not ('a' is 97).
// The cast matters where char is signed: an accented byte would be negative there and pass the
// test. An empty code is refused too.
bool code128aHolds(const std::string& code) {
  return !code.empty() &&
         std::all_of(code.begin(), code.end(), [](char c) { return static_cast<unsigned char>(c) < 96; });
}

// A price's digits left-filled to seven: 12,50 -> "0001250".
std::string sevenDigits(const Decimal& value) {
  // Separators drop out with everything else that is not a digit: 1234.50 leaves "123450", then
  // becomes "0123450".
  std::string digits;
  for (char c : formatWithMask(kLabelPrice, value))
    if (c >= '0' && c <= '9') digits += c;
  // The size test has to come first, because 7 minus a larger unsigned size would wrap to a huge
  // count. Eight digits or more stay whole.
  return digits.size() >= 7 ? digits : std::string(7 - digits.size(), '0') + digits;
}

std::string shortName(const report::PrintEvent& ev) {
  const std::string res = rowText(ev, "NOMERES");
  return res.empty() ? rowText(ev, "NOME") : res;
}

// The table number picks a column from VALOR1 to VALOR6; 0 reads VALOR1 and 9 reads VALOR6.
std::string price(const report::PrintEvent& ev, int table) {
  return formatWithMask(kLabelPrice, rowAmount(ev, "VALOR" + std::to_string(std::clamp(table, 1, 6))));
}

// The text before the first star: "AB12*x" gives "AB12". Without a star there is no serial, and
// the result is empty.
std::string serialOf(const std::string& obs2) {
  const auto star = obs2.find('*');
  return star == std::string::npos ? std::string() : obs2.substr(0, star);
}

// The bars of code, or the code as text in their place when subset A
// cannot hold it.
void barcode(report::PrintEvent& ev, const std::string& code, std::vector<std::string>& unreadable) {
  report::Element* e = ev.report.layout().findElement("codbarras");
  if (!e) return;
  const bool holds = code128aHolds(code);
  // Set both ways on each label, since the same element serves all the rows: after a code printed
  // as text, the next one that fits must turn back into bars.
  e->kind = holds ? report::ElementKind::Barcode : report::ElementKind::Label;
  e->text = code;
  if (!holds) unreadable.push_back(rowText(ev, "NOME"));
  setText(ev, "textobarras", code);
}

// The label layouts are drawn for 107 mm paper; on the narrower paper a shop
// sets, an element reaching past the printable width ends at it, so a
// right-aligned "Volume 1 / 3" ends at the label's edge.
void keepOnPaper(report::Layout& l) {
  // With a content width of 100, an element at 80 that is 40 wide is cut to 20; one that starts at
  // 110 gets width 0 instead of a negative one.
  const double width = l.page.contentWidth();
  l.forEachBand([width](report::Band& b) {
    for (report::Element& e : b.elements)
      if (e.rect.right() > width) e.rect.w = std::max(width - e.rect.x, 0.0);
  });
}

}  // namespace

std::string shelfLabelLayout(int model) {
  // A table, because the names follow no single pattern: 17 has a "u" that 16 and 18 lack. Each
  // name must also be a key of layoutText.
  static const std::map<int, std::string> layouts = {
      {1, "etiqestoque"},  {2, "etiqestoqu2"},  {3, "etiqestoqu3"},  {6, "etiqestoqu6"},
      {7, "etiqestoqu7"},  {8, "etiqestoqu8"},  {9, "etiqestoqu9"},  {10, "etiqestoq10"},
      {11, "etiqestoq11"}, {12, "etiqestoq12"}, {13, "etiqestoq13"}, {14, "etiqestoq14"},
      {15, "etiqestoq15"}, {16, "etiqestoq16"}, {17, "etiqestoqu17"}, {18, "etiqestoq18"}};
  const auto found = layouts.find(model);
  return found == layouts.end() ? std::string() : found->second;
}

// For "SEM GTIN", "" and "77" the result is "77". It is empty only when the code chosen last,
// codigo, is empty too.
std::string barcodeSource(const std::string& codbarra1, const std::string& codbarra4, const std::string& codigo) {
  if (!codbarra1.empty() && codbarra1 != kNoGtin) return codbarra1;
  if (!codbarra4.empty()) return codbarra4;
  return codigo;
}

std::string codedPrice(const std::string& mmyy, const std::string& cents) {
  // More than five digits of cents are kept whole. With no registration date mmyy is empty, and
  // 1250 cents give "0001250".
  return mmyy + "00" + (cents.size() >= 5 ? cents : std::string(5 - cents.size(), '0') + cents);
}

report::Report shelfLabelsReport(const ProductLabelsRequest& request, const std::string& companyName,
                                 std::shared_ptr<std::vector<std::string>> unreadable) {
  report::Report r(stockLayout(shelfLabelLayout(request.model)));
  // Two flags for three states: with any other switch value both are false, so a test on yes and a
  // test on !no differ for it.
  const bool yes = request.priceSwitch == "s", no = request.priceSwitch == "n";
  if (report::Element* logo = r.layout().findElement("logo")) {
    logo->file = request.logoFile;
    logo->visible = !request.logoFile.empty();
  }
  // The handler runs after this function has returned, so it holds copies of the request and the
  // name, and a share of the unreadable list.
  r.setHandler("etiquetaBeforePrint", [request, companyName, unreadable, yes, no](report::PrintEvent& ev) {
    const int model = request.model;
    const std::string codigo = rowText(ev, "CODIGO"), fabrica = rowText(ev, "CODFABRICA");
    const std::string source = barcodeSource(rowText(ev, "CODBARRA1"), rowText(ev, "CODBARRA4"), codigo);
    // Model 1 is in this list, but the next line excepts it, so its "nome" shows the full NOME.
    const bool shortNames = model == 1 || model == 10 || model == 11 || model == 12 || model == 13 || model == 15;
    setText(ev, "nome", shortNames && model != 1 ? shortName(ev) : rowText(ev, "NOME"));
    setText(ev, "nomeres", shortName(ev));
    setText(ev, "marca", rowText(ev, "NMAR"));
    setText(ev, "codigo", codigo);
    setText(ev, "codfabrica", fabrica);
    setText(ev, "ntamanho", rowText(ev, "NTAMANHO"));
    setText(ev, "setor2", rowText(ev, "SETOR2"));
    setText(ev, "obs2", rowText(ev, "OBS2"));
    setText(ev, "empresa", companyName);
    switch (model) {
      case 1:
      case 15: {
        barcode(ev, source, *unreadable);
        setText(ev, "preco", yes ? price(ev, request.cashTable) : codigo);
        // True when the code came from a barcode column. Comparing source with codigo is not
        // enough, as a barcode may be equal to the product's own code.
        const bool fromBarcode = source != codigo || !rowText(ev, "CODBARRA4").empty() ||
                                 (!rowText(ev, "CODBARRA1").empty() && rowText(ev, "CODBARRA1") != kNoGtin);
        const Decimal middle = model == 15 && fromBarcode ? rowAmount(ev, "VALOR2") : rowAmount(ev, "PRECOTABELA");
        // Without "s" the line carries three amounts as digits: 12.50, 10.00 and 7.25 print as
        // "0001250.0001000.0000725".
        setText(ev, "codprod",
            yes ? source
                : sevenDigits(rowAmount(ev, "VALOR1")) + "." + sevenDigits(middle) + "." + sevenDigits(rowAmount(ev, "CUSTO")));
        break;
      }
      case 2: {
        barcode(ev, codigo, *unreadable);
        // The bars hold CODIGO, while the readable line prefers the factory code.
        const std::string code = fabrica.empty() ? codigo : fabrica;
        setText(ev, "codetq2", no ? code : code + " - " + formatWithMask(kLabelPrice, rowAmount(ev, "VALOR1")));
        break;
      }
      case 3:
        setText(ev, "precovista", price(ev, request.cashTable));
        // The test on termTable is needed because price would clamp 0 to table 1 and print VALOR1
        // as the term price.
        setText(ev, "precoprazo", request.termTable > 0 ? price(ev, request.termTable) : std::string());
        for (const char* e : {"lvista", "precovista"}) setShown(ev, e, yes);
        for (const char* e : {"lprazo", "precoprazo"}) setShown(ev, e, yes && request.termTable > 0);
        break;
      case 6: {
        // This model falls back to the factory code before CODIGO and does not read CODBARRA4, so
        // barcodeSource does not fit here.
        const std::string barra = rowText(ev, "CODBARRA1");
        barcode(ev, !barra.empty() && barra != kNoGtin ? barra : !fabrica.empty() ? fabrica : codigo, *unreadable);
        setText(ev, "preco", formatWithMask(kLabelPrice, rowAmount(ev, "VALOR1")));
        break;
      }
      case 8: {
        barcode(ev, codigo, *unreadable);
        const db::Value* registered = ev.data ? ev.data->find("DTCADASTRO") : nullptr;
        std::string mmyy;
        if (registered && !db::isNull(*registered)) {
          const std::string br = toBr(db::toDate(*registered));  // dd/mm/yyyy
          // Month and the last two digits of the year, cut by position: 15/03/2024 gives "0324".
          mmyy = br.substr(3, 2) + br.substr(8, 2);
        }
        setText(ev, "precocod", codedPrice(mmyy, plainNumber(rowAmount(ev, "VALOR1") * Decimal::fromInt(100))));
        break;
      }
      case 9:
        setText(ev, "qtembala", plainNumber(rowAmount(ev, "QTEMBALA")) + " Peças");
        setText(ev, "textobarras", rowText(ev, "CODBARRA1"));
        break;
      case 10:
        barcode(ev, source, *unreadable);
        setText(ev, "preco", formatWithMask(kLabelPrice, rowAmount(ev, "VALOR1")));
        // Only "n" hides the price; an empty switch leaves it shown.
        setShown(ev, "preco", !no);
        break;
      case 11:
        barcode(ev, source, *unreadable);
        setText(ev, "serie", "Série: " + serialOf(rowText(ev, "OBS2")));
        setText(ev, "preco", price(ev, request.cashTable));
        setText(ev, "lpreco", yes ? "R$" : "");
        setShown(ev, "preco", !no);
        break;
      case 12:
        barcode(ev, source, *unreadable);
        setText(ev, "preco", price(ev, request.cashTable));
        setShown(ev, "preco", !no);
        break;
      case 13:
        setText(ev, "preco", formatWithMask(kLabelPrice, rowAmount(ev, "VALOR1")));
        break;
      case 14:
        // With "s" the cells hold price and code, otherwise code and NMAR.
        setText(ev, "celula1", yes ? price(ev, request.cashTable) : codigo);
        setText(ev, "celula2", yes ? codigo : rowText(ev, "NMAR"));
        break;
      case 17:
        barcode(ev, codigo, *unreadable);
        setText(ev, "preco", "R$ " + formatWithMask("###,###,##0.00;-###,###,##0.00;0.00", rowAmount(ev, "VALOR1")));
        setText(ev, "lote", request.lotText);
        break;
      case 18: {
        const std::string barra = rowText(ev, "CODBARRA1");
        barcode(ev, barra.empty() || barra == kNoGtin ? source : barra, *unreadable);
        break;
      }
      // Models 7 and 16 end here: the shared texts above are all they need.
      default:
        break;
    }
  });
  return r;
}

report::Report productionLabelsReport(const ProductionLabelsRequest& request, const CompanyBlock& company) {
  report::Report r(stockLayout(request.model == 2 ? "relproduetq2" : "relproduetq"));
  // Both sizes must be positive, else the layout keeps its own paper. The size is set before
  // keepOnPaper, which measures the page.
  if (request.paperWidthMm > 0 && request.paperHeightMm > 0) {
    r.layout().page.setSizeMm(request.paperWidthMm, request.paperHeightMm);
    keepOnPaper(r.layout());
  }
  r.element("empnome").text = company.nome;
  r.element("empfone").text = company.fone;
  if (request.model == 2) {
    r.element("empcidade").text = company.cidade + " - " + company.estado;
    r.element("empcnpj").text = company.cnpj;
  } else {
    r.element("empendereco").text = company.endereco;
    r.element("empcidade").text = company.cidade + " - " + company.estado;
    r.element("empsite").text = company.site;
  }
  // An item with a second description line is twice as high. The closing
  // band stands on the next label's row: it prints the order its items left.
  r.setHandler("bditemBeforePrint", [model = request.model, items = request.printItems](report::PrintEvent& ev) {
    if (model != 2) {
      ev["pedidorodape"].text = rowText(ev, "CAMPO05");
      const bool second = !rowText(ev, "CAMPO01").empty();
      ev.band.height = second ? 34 : 17;
      ev["campo01"].visible = second;
    }
    // Stands last so that it overrides the 34 or 17 set above. The order text for the closing band
    // is set even when the items are hidden.
    if (!items) ev.band.height = 0;
  });
  if (request.borderLines) {
    // Measured after any change of paper, so both lines span the width actually printed. The band
    // "cabecalhoetq" must exist in either layout, as the pointer is used without a test.
    const double width = r.layout().page.contentWidth();
    r.layout().findBand("cabecalhoetq")->elements.push_back(report::makeLine("bordasuperior", {0, 0, width, 0}));
    r.layout().pageFooters.push_back(report::makeBand(report::BandKind::PageFooter, "bordainferior", 2,
                                                      {report::makeLine("linhainferior", {0, 1, width, 0})}));
  }
  return r;
}

}  // namespace lumenar::reports::stock
