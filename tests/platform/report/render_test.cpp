// Renderers: PDF text extracts as written (accents, masked numbers), page
// images have the page's size and ink where the texts are, bar codes read back
// from a row of pixels, printing to a file goes through the printer path.
#include <gtest/gtest.h>

#include <QImage>


#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/report/render/render.h"
#include "platform/report/report.h"
#include "tests/platform/report/zbar_reader.h"
#include "tests/support/gui_app.h"
#include "tests/support/scratch_root.h"

namespace lumenar::report {
namespace {

namespace fs = std::filesystem;

class ReportRender : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { lumenar::test::ensureGuiApplication(); }

  static fs::path scratch() {
    fs::path dir = lumenar::test::scratchRoot() / "report-render";
    fs::create_directories(dir);
    return dir;
  }

  static std::string command(const std::string& cmd) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf;
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    pclose(p);
    return out;
  }

  static std::string pdfText(const fs::path& pdf) {
    if (command("command -v pdftotext").empty()) ADD_FAILURE() << "pdftotext (poppler-utils) is not installed";
    return command("pdftotext -layout '" + pdf.string() + "' - 2>&1");
  }

  // Two pages of texts: an accented caption and masked amounts.
  static PageModel invoice() {
    static MemoryTable rows({"PRODUTO", "VALOR"});
    rows.clear();
    rows.append({std::string("Açúcar São João"), *Decimal::parse("1234.56")});
    rows.append({std::string("Pão de queijo — fornada"), *Decimal::parse("-0.5")});
    Layout l;
    l.dataSource = "rows";
    l.pageHeaders.push_back(makeBand(BandKind::PageHeader, "cab", 24,
                                     {makeLabel("titulo", {0, 0, 400, 20}, "Relação de preços — Ação")}));
    Band det = makeBand(BandKind::Detail, "det", 20,
                        {makeField("produto", {0, 0, 300, 16}, "PRODUTO"),
                         makeField("valor", {320, 0, 120, 16}, "VALOR", "#,###,##0.00;-#,###,##0.00;0.00")});
    det.elements[1].align = HAlign::Right;
    det.newPageAfter = true;
    l.body.details.push_back(det);
    Report r(std::move(l));
    r.setData("rows", rows);
    RunOptions o;
    o.metrics = &render::fontMetrics();
    return r.run(o);
  }

  // Bar codes at the sizes shops print them, stretched to their elements, so
  // modules fall on no whole number of dots.
  struct PrintedCode {
    const char* name;
    Symbology symbology;
    const char* value;
    Rect mm;  // within the band
    const char* type;  // as the reader names it
  };
  static const std::vector<PrintedCode>& printedCodes() {
    static const std::vector<PrintedCode> codes = {
        {"ean", Symbology::Ean13, "7891234567895", {5, 5, 38, 22}, "EAN-13"},
        {"c128", Symbology::Code128, "Lumenar-2024 00123", {5, 35, 80, 12}, "CODE-128"},
        {"itf", Symbology::Interleaved2of5, "23797726700000123450001000000000000000000000", {5, 55, 103, 13}, "I2/5"},
        {"qr", Symbology::QrCode,
         "https://www.fazenda.sp.gov.br/nfce/qrcode?p=35200612345678000190650010000000011000000015|2|1|1|ABCDEF",
         {120, 5, 30, 30}, "QR-Code"},
    };
    return codes;
  }
  static Rect units(const Rect& mm) { return {mmToUnits(mm.x), mmToUnits(mm.y), mmToUnits(mm.w), mmToUnits(mm.h)}; }

  static PageModel barcodes() {
    Layout l;
    l.page.setSizeMm(160, 90);  // a label sheet: only what the codes need
    std::vector<Element> elements;
    for (const PrintedCode& c : printedCodes()) {
      Element e = makeBarcode(c.name, units(c.mm), c.symbology, {});
      e.text = c.value;
      e.showText = c.symbology == Symbology::Ean13;
      elements.push_back(e);
    }
    l.body.details.push_back(makeBand(BandKind::Detail, "codes", mmToUnits(75), elements));
    return Report(std::move(l)).run();
  }
};

TEST_F(ReportRender, PdfTextKeepsAccentsAndMaskedNumbers) {
  const fs::path pdf = scratch() / "precos.pdf";
  const PageModel m = invoice();
  ASSERT_EQ(m.pageCount(), 2);
  render::writePdf(m, pdf.string(), "Preços");
  const std::string text = pdfText(pdf);
  EXPECT_NE(text.find("Relação de preços — Ação"), std::string::npos) << text;
  EXPECT_NE(text.find("Açúcar São João"), std::string::npos) << text;
  EXPECT_NE(text.find("1.234,56"), std::string::npos) << text;
  EXPECT_NE(text.find("-0,50"), std::string::npos) << text;
  EXPECT_NE(text.find('\f'), std::string::npos) << "two pages";
}

TEST_F(ReportRender, PngPageHasThePageSizeAndInkWhereTheTextIs) {
  const PageModel m = invoice();
  const render::PageImage img = render::renderPage(m, 0, 96);
  EXPECT_EQ(img.width, 794);
  EXPECT_EQ(img.height, 1123);
  auto inkIn = [&](const Rect& r) {
    int dark = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.bottom()); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.right()); ++x)
        if ((img.pixel(x, y) & 0xFF) < 128) ++dark;
    return dark;
  };
  const BandPrint& det = m.bands[static_cast<std::size_t>(m.printsOf("det")[0])];
  EXPECT_GT(inkIn(det.rect), 100) << "the detail line is drawn";
  EXPECT_EQ(inkIn({0, 600, 794, 400}), 0) << "the rest of the page stays blank";

  const fs::path png = scratch() / "pagina1.png";
  render::savePng(m, 0, png.string(), 150);
  std::ifstream in(png, std::ios::binary);
  char sig[8] = {};
  in.read(sig, 8);
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
}

// The reviewed picture of the price list's first page. Fonts and anti-aliasing
// differ a little between machines, so the comparison is loose: the same size,
// and about the same ink in each cell of a coarse grid.
TEST_F(ReportRender, PageLooksLikeItsReviewedPicture) {
  const fs::path reference = fs::path(REPORT_TEST_DATA) / "precos-pagina1.png";
  QImage expected(QString::fromStdString(reference.string()));
  ASSERT_FALSE(expected.isNull()) << "reference picture missing: " << reference;
  const render::PageImage img = render::renderPage(invoice(), 0, 96);
  ASSERT_EQ(img.width, expected.width());
  ASSERT_EQ(img.height, expected.height());
  constexpr int kCells = 16;
  const int cw = img.width / kCells, ch = img.height / kCells;
  for (int cy = 0; cy < kCells; ++cy)
    for (int cx = 0; cx < kCells; ++cx) {
      int got = 0, want = 0;
      for (int y = cy * ch; y < (cy + 1) * ch; ++y)
        for (int x = cx * cw; x < (cx + 1) * cw; ++x) {
          got += (img.pixel(x, y) & 0xFF) < 128;
          want += qGray(expected.pixel(x, y)) < 128;
        }
      EXPECT_LE(std::abs(got - want), std::max(40, want / 4)) << "cell " << cx << "," << cy;
    }
}

TEST_F(ReportRender, PrintedBarCodesReadAt150And300Dpi) {
  const PageModel m = barcodes();
  const Rect& band = m.bands[0].rect;
  for (const double dpi : {150.0, 300.0}) {
    const render::PageImage img = render::renderPage(m, 0, dpi);
    for (const PrintedCode& c : printedCodes()) {
      Rect r = units(c.mm);
      r.x += band.x;
      r.y += band.y;
      EXPECT_EQ(test::readSymbols(test::crop(img.argb, img.width, r, dpi)),
                (std::vector<test::Symbol>{{c.type, c.value}}))
          << c.name << " at " << dpi << " dpi";
    }
  }
}

TEST_F(ReportRender, PrintingToAFileWritesEveryPage) {
  const fs::path pdf = scratch() / "impresso.pdf";
  fs::remove(pdf);
  render::PrintOptions o;
  o.outputFile = pdf.string();
  o.documentName = "Relação";
  render::print(invoice(), o);
  const std::string text = pdfText(pdf);
  EXPECT_NE(text.find("Açúcar São João"), std::string::npos) << text;
  EXPECT_NE(text.find("Pão de queijo"), std::string::npos) << text;
}

TEST_F(ReportRender, AMissingPrinterIsReported) {
  render::PrintOptions o;
  o.printer = "impressora-que-nao-existe";
  EXPECT_THROW(render::print(invoice(), o), render::RenderError);
}

TEST_F(ReportRender, FontMetricsMeasureTheRealFont) {
  const TextMetrics& fm = render::fontMetrics();
  Font f;
  f.size = 10;
  EXPECT_GT(fm.width(f, "WWWW"), 2 * fm.width(f, "iiii"));
  EXPECT_NEAR(fm.lineHeight(f), 10 * kUnitsPerPoint * 1.16, 2.0);
  Font bold = f;
  bold.bold = true;
  EXPECT_GT(fm.width(bold, "Ação"), fm.width(f, "Ação"));
}

// Where pdftotext -bbox finds each word of a PDF page: its left and right
// edges and its top, in points.
struct PdfWord {
  double xMin = 0, xMax = 0, yMin = 0;
  std::string text;
};

std::vector<PdfWord> pdfWords(const std::string& bbox) {
  std::vector<PdfWord> words;
  auto number = [&](std::size_t from, const char* key) {
    const std::size_t at = bbox.find(key, from) + std::strlen(key);
    return std::strtod(bbox.c_str() + at, nullptr);
  };
  for (std::size_t at = 0; (at = bbox.find("<word ", at)) != std::string::npos;) {
    PdfWord w{number(at, "xMin=\""), number(at, "xMax=\""), number(at, "yMin=\""), {}};
    const std::size_t open = bbox.find('>', at) + 1;
    const std::size_t close = bbox.find("</word>", open);
    w.text = bbox.substr(open, close - open);
    words.push_back(w);
    at = close;
  }
  return words;
}

// Long texts in a listing's rows (columns narrower than half the row, which
// stay one line), in elements of several widths, each with a neighbour right
// after it, laid out with the fonts' own metrics as the preview lays them
// out: in the PDF each text shows the words of the page model (the text save
// shows those too), whole where the room holds it and shortened with "…"
// where none does, never over its neighbour; a figure no room holds shows
// "#" signs, never another figure.
TEST_F(ReportRender, ATextShowsThePageModelsWordsAndStopsBeforeItsNeighbour) {
  struct Row {
    std::string text;
    double width;
    HAlign align;
  };
  std::vector<Row> rows;
  for (const char* text : {"Cobrança simples BB 30 dias", "Ferragens e Parafusos São Sebastião Comércio Ltda ME",
                           "Base do Cofins e PIS"})
    for (double width : {30.0, 75.0, 140.0, 500.0})
      for (HAlign align : {HAlign::Left, HAlign::Right})
        rows.push_back({text, width, align});
  rows.push_back({"1.234.567,89", 20, HAlign::Right});
  Layout l;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    Element text = makeLabel("texto" + std::to_string(i), {0, 0, rows[i].width, 16}, rows[i].text);
    text.align = rows[i].align;
    l.body.details.push_back(makeBand(BandKind::Detail, "linha" + std::to_string(i), 20,
                                      {text, makeLabel("vizinho" + std::to_string(i), {rows[i].width + 6, 0, 30, 16}, "Z")}));
  }
  RunOptions options;
  options.metrics = &render::fontMetrics();
  const PageModel m = Report(l).run(options);
  const fs::path pdf = scratch() / "cortes.pdf";
  render::writePdf(m, pdf.string(), "Cortes");
  if (command("command -v pdftotext").empty()) FAIL() << "pdftotext (poppler-utils) is not installed";
  const std::vector<PdfWord> words = pdfWords(command("pdftotext -bbox '" + pdf.string() + "' - 2>&1"));
  constexpr double kPoints = 72.0 / kUnitsPerInch;
  std::size_t next = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.text + " in " + std::to_string(row.width));
    const TextItem* laid = nullptr;
    for (const PageItem& item : m.pages[0].items)
      if (item.element == "texto" + std::to_string(i)) laid = std::get_if<TextItem>(&item.shape);
    ASSERT_TRUE(laid);
    const double neighbour = (l.page.marginLeft + row.width + 6) * kPoints;
    const double top = laid->rect.y * kPoints;
    std::string shown;
    for (; next < words.size() && words[next].yMin < top + 10; ++next) {
      const PdfWord& w = words[next];
      if (w.yMin < top - 2 || w.text == "Z") continue;
      EXPECT_LE(w.xMax, neighbour + 0.5) << w.text;
      shown += (shown.empty() ? "" : " ") + w.text;
    }
    EXPECT_EQ(shown, laid->text);
    if (row.width == 500.0) EXPECT_EQ(shown, row.text);
    if (shown != row.text && row.text != "1.234.567,89") {
      ASSERT_TRUE(shown.ends_with("…")) << shown;
      EXPECT_EQ(row.text.rfind(shown.substr(0, shown.size() - 3), 0), 0u) << shown;
    }
    if (row.text == "1.234.567,89") EXPECT_EQ(shown.find_first_not_of('#'), std::string::npos) << shown;
  }
}

}  // namespace
}  // namespace lumenar::report
