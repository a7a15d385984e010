// The drawn slips read back by independent tools: zbar reads the bars of a
// page rendered at 300 dpi and the test's own reader of the interbank rules
// checks them against the printed line; pdftotext finds line and nosso
// número in the PDF. Layout names map to their drawings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

#include "finance/slips/compensation.h"
#include "finance/slips/slip_report.h"
#include "platform/report/export.h"
#include "platform/report/render/render.h"
#include "tests/finance/slips/sample_slips.h"
#include "tests/finance/slips/slip_checker.h"
#include "tests/platform/report/zbar_reader.h"
#include "tests/support/gui_app.h"
#include "tests/support/read_file.h"
#include "tests/support/reference_file.h"

namespace lumenar::finance::slips {
namespace {

SlipDocument document(Date due, const char* number) {
  SlipDocument d;
  d.numeroDocumento = "1501-0103";
  d.nomeSacado = "José da Silva";
  d.cpfSacado = "12345678909";
  d.enderecoSacado = "Rua das Flores 10";
  d.bairroSacado = "Centro";
  d.cidadeSacado = "Campinas";
  d.estadoSacado = "SP";
  d.cepSacado = "13010000";
  d.dataDocumento = makeDate(2025, 1, 20);
  d.dataVencimento = due;
  d.dataProcessamento = makeDate(2025, 1, 21);
  d.valorDocumento = *Decimal::parse("1234.56");
  d.percentualMulta = *Decimal::parse("2");
  d.nossoNumero = number;
  d.demonstrativo = "Parcela 1 de 3";
  return d;
}

SlipAccountSettings account(const SlipAccount& a, const char* layout) {
  SlipAccountSettings s;
  s.account = a;
  s.beneficiaryName = "Casa Modelo Ltda";
  s.localPagamento = "Pagável em qualquer banco até o vencimento";
  s.defaults.print.layout = layout;
  return s;
}

// The symbols zbar reads around the bars of one page.
std::vector<report::test::Symbol> barsOf(const report::PageModel& m, int page) {
  double x0 = 1e9, y0 = 1e9, x1 = 0, y1 = 0;
  for (const report::PageItem& item : m.pages.at(static_cast<std::size_t>(page)).items)
    if (const auto* box = std::get_if<report::BoxItem>(&item.shape); box && item.element == "codbarras") {
      x0 = std::min(x0, box->rect.x);
      y0 = std::min(y0, box->rect.y);
      x1 = std::max(x1, box->rect.x + box->rect.w);
      y1 = std::max(y1, box->rect.y + box->rect.h);
    }
  const double quiet = report::mmToUnits(4);
  const report::render::PageImage image = report::render::renderPage(m, page, 300);
  return report::test::readSymbols(report::test::crop(
      image.argb, image.width, {x0 - quiet, y0 - quiet, x1 - x0 + 2 * quiet, y1 - y0 + 2 * quiet}, 300));
}

TEST(SlipReport, PrintedBarsReadBackAndMatchTheLine) {
  const struct {
    SlipAccount account;
    const char* number;
  } accounts[] = {{{"001", "1234-5", "00012345-6", "1234567", "17"}, "12345"},
                  {{"033", "1234", "", "1234567", "101"}, "12345"},
                  {{"104", "1234", "", "123456", "14"}, "12345"},
                  {{"237", "1234-5", "0012345-6", "", "09"}, "12345"},
                  {{"341", "0057", "12345-7", "", "109"}, "12345"},
                  {{"748", "0165", "", "02.12345", "1"}, "25212345"},
                  {{"756", "0001", "", "1-9", "1/01"}, "12345"}};
  const struct {
    Date due;
    const char* factor;
  } dues[] = {{makeDate(2025, 2, 21), "9999"}, {makeDate(2025, 2, 22), "1000"}};
  lumenar::test::ensureGuiApplication();
  report::RunOptions options;
  options.metrics = &report::render::fontMetrics();
  for (const auto& [a, number] : accounts) {
    SlipAccountSettings s = account(a, "Normal");
    s.localPagamento = slipBank(a.bank)->localPagamento;
    for (const auto& d : dues) s.documents.push_back(document(d.due, number));
    const report::PageModel m = drawSlips(s, options);
    ASSERT_EQ(m.pageCount(), 2) << "one slip a page";
    const std::string pdf = lumenar::test::scratchFile("slips-" + a.bank + ".pdf").string();
    report::render::writePdf(m, pdf, "Boletos");
    ASSERT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + pdf + ".txt'").c_str()), 0);
    const std::string text = lumenar::test::readFile(pdf + ".txt");
    for (int page = 0; page < 2; ++page) {
      SCOPED_TRACE(a.bank + " " + dues[page].factor);
      const std::vector<report::test::Symbol> read = barsOf(m, page);
      ASSERT_EQ(read.size(), 1u);
      EXPECT_EQ(read[0].type, "I2/5");
      const std::string& bars = read[0].data;
      const SlipCode code = compensationCode(a, number, dues[page].due, *Decimal::parse("1234.56"));
      const test::CheckedCode checked = test::checkSlipCode(bars, code.line);
      EXPECT_EQ(checked.problem, "");
      EXPECT_EQ(checked.bank, a.bank);
      EXPECT_EQ(checked.factor, dues[page].factor);
      EXPECT_EQ(checked.amount, "0000123456");
      EXPECT_NE(text.find(code.line), std::string::npos) << "the printed line " << code.line;
      EXPECT_NE(text.find(code.nossoNumeroShown), std::string::npos);
    }
    EXPECT_NE(text.find("Após o vencimento cobrar multa de 2"), std::string::npos);
    EXPECT_NE(text.find("José da Silva CPF 12345678909"), std::string::npos);
    EXPECT_NE(text.find(std::string(slipBank(a.bank)->codeShown)), std::string::npos);
    EXPECT_NE(text.find(std::string(slipBank(a.bank)->localPagamento.substr(0, 30))), std::string::npos);
  }
}

// The banks' own sample slips, drawn: zbar reads the manual's bar code from the
// printed bars and the printed line is the manual's.
TEST(SlipReport, TheManualsSampleSlipsReadBackAsTheManualsPrintThem) {
  lumenar::test::ensureGuiApplication();
  report::RunOptions options;
  options.metrics = &report::render::fontMetrics();
  for (const test::SampleSlip& sample : test::sampleSlips()) {
    SCOPED_TRACE(sample.where);
    SlipAccountSettings s = account(sample.account, "Normal");
    SlipDocument d = document(sample.due, sample.number);
    d.valorDocumento = *Decimal::parse(sample.value);
    s.documents.push_back(d);
    const report::PageModel m = drawSlips(s, options);
    ASSERT_EQ(m.pageCount(), 1);
    const std::vector<report::test::Symbol> read = barsOf(m, 0);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].type, "I2/5");
    EXPECT_EQ(read[0].data, sample.barcode);
    const std::string pdf = lumenar::test::scratchFile("sample-slip-" + sample.account.bank + ".pdf").string();
    report::render::writePdf(m, pdf, "Boletos");
    ASSERT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + pdf + ".txt'").c_str()), 0);
    EXPECT_NE(lumenar::test::readFile(pdf + ".txt").find(sample.line), std::string::npos) << sample.line;
  }
}

// The digitable line, measured with the fonts it prints in, fits its box and
// keeps at least 2 mm from the bank code's box, in every drawing of the head.
TEST(SlipReport, TheLineStandsClearOfTheBankCode) {
  lumenar::test::ensureGuiApplication();
  report::RunOptions options;
  options.metrics = &report::render::fontMetrics();
  for (const char* layout : {"Normal", "CarnetReciboLateralDireita", "CarnetReciboLateralEsquerda ",
                             "CarnetReciboTopo "}) {
    for (const char* bank : {"237", "748"}) {
      SCOPED_TRACE(std::string(layout) + " " + bank);
      SlipAccountSettings s = account({bank, "0165", "0012345-6", "02.12345", "09"}, layout);
      s.documents.push_back(document(makeDate(2026, 3, 10), bank == std::string("748") ? "26200077" : "77"));
      const report::PageModel m = drawSlips(s, options);
      int lines = 0;
      std::vector<report::Rect> codes;
      for (const report::PageItem& item : m.pages.at(0).items)
        if (const auto* t = std::get_if<report::TextItem>(&item.shape); t && item.element.rfind("bcode", 0) == 0)
          codes.push_back(t->rect);
      for (const report::PageItem& item : m.pages.at(0).items) {
        const auto* t = std::get_if<report::TextItem>(&item.shape);
        if (!t || item.element.rfind("LINHA", 0) != 0) continue;
        ++lines;
        const double width = options.metrics->width(*t->font, t->text);
        const double left = t->rect.x + t->rect.w - width;
        EXPECT_LE(width, t->rect.w) << t->text;
        for (const report::Rect& code : codes)
          if (code.y < t->rect.y + t->rect.h && t->rect.y < code.y + code.h && code.x < left) {
            EXPECT_GE(left - (code.x + code.w), report::mmToUnits(2)) << t->text;
          }
      }
      EXPECT_GE(lines, 1);
    }
  }
}

int imagesOn(const report::PageModel& m, int page) {
  int n = 0;
  for (const report::PageItem& item : m.pages.at(static_cast<std::size_t>(page)).items)
    n += std::holds_alternative<report::ImageItem>(item.shape) ? 1 : 0;
  return n;
}

// The company's logo prints in the box of every full-width receipt (standard
// or personalised); the carnê's stub has none; a missing or unreadable file
// prints the slip without it.
TEST(SlipReport, TheCompanyLogoShowsWhereTheLayoutHasItsBox) {
  lumenar::test::ensureGuiApplication();
  const std::string good = lumenar::test::scratchFile("slip-logo.jpg").string();
  const std::string bad = lumenar::test::scratchFile("slip-logo.txt").string();
  lumenar::test::writeTestPicture(good, lumenar::test::kDarkBlue);
  { std::ofstream(bad) << "not a picture"; }
  struct Case {
    const char* layout;
    std::string logo;
    int images;
  } const cases[] = {
      {"Normal", good, 1},
      {"Invertido ", good, 1},
      {"PadrãoReciboPersonalizado", good, 1},
      {"CarnetReciboTopo ", good, 1},
      {"CarnetReciboLateralDireita", good, 0},
      {"Normal", lumenar::test::scratchFile("no-such-logo.jpg").string(), 0},
      {"Normal", bad, 0},
      {"PadrãoReciboPersonalizado", bad, 0},
  };
  report::RunOptions options;
  options.metrics = &report::render::fontMetrics();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + " " + c.logo);
    SlipAccountSettings s = account({"237", "1234", "12345", "", "09"}, c.layout);
    s.defaults.print.logoFile = c.logo;
    s.documents.push_back(document(makeDate(2026, 3, 10), "77"));
    const report::PageModel m = drawSlips(s, options);
    ASSERT_EQ(m.pageCount(), 1);
    EXPECT_EQ(imagesOn(m, 0), c.images);
    ASSERT_EQ(barsOf(m, 0).size(), 1u) << "the slip prints whole";
  }
}

// The personalised receipt comes from the shop's HTML: its text, line breaks,
// bold and tables, with the slip's tags filled; an empty HTML draws the
// receipt the page starts with. The standard receipt is not drawn.
TEST(SlipReport, ThePersonalisedReceiptIsDrawnFromItsHtml) {
  lumenar::test::ensureGuiApplication();
  report::RunOptions options;
  options.metrics = &report::render::fontMetrics();
  SlipAccountSettings s = account({"237", "1234", "12345", "", "09"}, "PadrãoReciboPersonalizado");
  s.defaults.beneficiaryIdentification = "CASA MODELO <br> Rua A 1 <br> Campinas-SP <br> CEP 13010000 <br> ";
  s.defaults.print.personalisedReceipt =
      "<table width=\"730\" border=\"1\"><tr><td width=\"50%\"><b>Recibo da Casa Modelo</b><br>Linha um<br>"
      "Linha dois &amp; tr&ecirc;s &#8364;</td><td>Pagador: <#NomeSacado><br>Nosso n&uacute;mero <#NossoNumeroExibicao>"
      "</td></tr><tr><td colspan=\"2\"><#IdentificacaoCedente><br>Valor <b><#ValorDocumentoExibicao></b> "
      "fim<br>Pago em <#Vencimento> <#TagDesconhecida>fim<p>Parágrafo</p></td></tr></table>\n"
      "Obrigado pela preferência";
  s.documents.push_back(document(makeDate(2026, 3, 10), "77"));
  const report::PageModel m = drawSlips(s, options);
  ASSERT_EQ(m.pageCount(), 1);
  ASSERT_EQ(barsOf(m, 0).size(), 1u);
  std::map<std::string, const report::TextItem*> items;
  for (const report::PageItem& item : m.pages[0].items)
    if (const auto* t = std::get_if<report::TextItem>(&item.shape)) items[t->text] = t;
  ASSERT_TRUE(items.count("Recibo da Casa Modelo"));
  EXPECT_TRUE(items["Recibo da Casa Modelo"]->font->bold);
  ASSERT_TRUE(items.count("Linha um") && items.count("Linha dois & três €"));
  EXPECT_FALSE(items["Linha um"]->font->bold);
  EXPECT_GT(items["Linha dois & três €"]->rect.y, items["Linha um"]->rect.y) << "a line break";
  EXPECT_TRUE(items.count("Pagador: José da Silva"));
  const std::string shown = compensationCode(s.account, "77", makeDate(2026, 3, 10), *Decimal::parse("1234.56")).nossoNumeroShown;
  EXPECT_TRUE(items.count("Nosso número " + shown));
  EXPECT_TRUE(items.count("CASA MODELO") && items.count("CEP 13010000")) << "a tag's <br> breaks its line";
  ASSERT_TRUE(items.count("Valor ") && items.count("1.234,56 fim")) << "a line of two weights";
  EXPECT_FALSE(items["Valor "]->font->bold);
  EXPECT_TRUE(items["1.234,56 fim"]->font->bold);
  EXPECT_GT(items["1.234,56 fim"]->rect.x, items["Valor "]->rect.x + report::mmToUnits(6));
  ASSERT_TRUE(items.count("Pago em 10/03/2026 fim")) << "an unknown tag is left blank";
  EXPECT_FALSE(items["Pago em 10/03/2026 fim"]->font->bold);
  ASSERT_TRUE(items.count("Parágrafo") && items.count("Obrigado pela preferência")) << "a paragraph; text after a table";
  EXPECT_GT(items["Parágrafo"]->rect.y, items["Pago em 10/03/2026 fim"]->rect.y);
  EXPECT_GT(items["Obrigado pela preferência"]->rect.y, items["Parágrafo"]->rect.y);
  EXPECT_GT(items["Pagador: José da Silva"]->rect.x, items["Linha um"]->rect.x + report::mmToUnits(90))
      << "the second cell starts halfway";
  const std::string pdf = lumenar::test::scratchFile("slip-receipt.pdf").string();
  report::render::writePdf(m, pdf, "Boletos");
  ASSERT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + pdf + ".txt'").c_str()), 0);
  const std::string text = lumenar::test::readFile(pdf + ".txt");
  EXPECT_NE(text.find("Recibo da Casa Modelo"), std::string::npos);
  EXPECT_NE(text.find("Pagador: José da Silva"), std::string::npos);
  EXPECT_EQ(text.find("Recibo do Sacado"), std::string::npos) << "not the standard receipt";

  s.defaults.print.personalisedReceipt.clear();
  const report::PageModel standard = drawSlips(s, options);
  std::set<std::string> texts;
  for (const report::PageItem& item : standard.pages.at(0).items)
    if (const auto* t = std::get_if<report::TextItem>(&item.shape)) texts.insert(t->text);
  for (const std::string& part :
       {std::string("Recibo do Sacado"), std::string("Número do Documento"), std::string("CASA MODELO"), shown,
        std::string("1.234,56"), std::string("Autenticação Mecânica")})
    EXPECT_TRUE(texts.count(part)) << part;
}

TEST(SlipReport, LayoutNamesPickTheirDrawing) {
  lumenar::test::ensureGuiApplication();
  ASSERT_EQ(layoutNames().size(), 21u);
  using Stub = SlipDrawing::Stub;
  struct Case {
    const char* name;
    bool slipFirst, personalised, addressOnBack;
    Stub carne;
    int pages;  // for four slips
  } const cases[] = {
      {"Normal", false, false, false, Stub::None, 4},
      {"PadrãoEndereçadoVerso ", false, false, true, Stub::None, 8},
      {"InvertidoEndereçadoVersoReciboPersonalizado ", true, true, true, Stub::None, 8},
      {"PadrãoReciboPersonalizado", false, true, false, Stub::None, 4},
      {"CarnetReciboLateralDireita", false, false, false, Stub::Right, 2},
      {"CarnetReciboLateralEsquerdaPersonalizado ", false, true, false, Stub::Left, 2},
      {"CarnetReciboTopo ", false, false, false, Stub::Top, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SlipDrawing d = drawingOf(c.name);
    EXPECT_EQ(d.slipFirst, c.slipFirst);
    EXPECT_EQ(d.personalisedReceipt, c.personalised);
    EXPECT_EQ(d.addressOnBack, c.addressOnBack);
    EXPECT_EQ(d.carne, c.carne);
    SlipAccountSettings s = account({"237", "1234", "12345", "", "09"}, c.name);
    for (int i = 0; i < 4; ++i) s.documents.push_back(document(makeDate(2026, 3, 10), "77"));
    EXPECT_EQ(drawSlips(s).pageCount(), c.pages);
  }
}

}  // namespace
}  // namespace lumenar::finance::slips
