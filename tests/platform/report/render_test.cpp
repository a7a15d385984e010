// Renderers: PDF text extracts as written (accents, masked numbers), page
// images have the page's size and ink where the texts are, bar codes read back
// from a row of pixels, printing to a file goes through the printer path.
#include <gtest/gtest.h>

#include <QImage>


#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/report/render/render.h"
#include "platform/report/report.h"
#include "tests/platform/report/barcode_decoder.h"
#include "tests/support/gui_app.h"

namespace lumenar::report {
namespace {

namespace fs = std::filesystem;

class ReportRender : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { lumenar::test::ensureGuiApplication(); }

  static fs::path scratch() {
    const char* env = std::getenv("LUMENAR_TEST_TMP");
    fs::path dir = fs::path(env ? env : fs::temp_directory_path().string()) / "report-render";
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

  static PageModel barcodes() {
    Layout l;
    auto code = [](const char* name, double top, Symbology s, const char* value, double module) {
      Element e = makeBarcode(name, {40, top, 700, 60}, s, {});
      e.text = value;
      e.moduleWidth = module;
      return e;
    };
    l.body.details.push_back(makeBand(BandKind::Detail, "codes", 300,
                                      {code("ean", 0, Symbology::Ean13, "7891234567895", 3),
                                       code("c128", 100, Symbology::Code128, "Lumenar-2024 00123", 3),
                                       code("itf", 200, Symbology::Interleaved2of5, "23797726700000123450001000000000000000000000", 1.5)}));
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

TEST_F(ReportRender, BarCodesReadBackFromARowOfPixels) {
  const PageModel m = barcodes();
  const render::PageImage img = render::renderPage(m, 0, 192);
  auto row = [&](double unitsY) {
    const int y = static_cast<int>((m.bands[0].rect.y + unitsY) * 2);
    return std::vector<std::uint32_t>(img.argb.begin() + y * img.width, img.argb.begin() + (y + 1) * img.width);
  };
  EXPECT_EQ(test::decodeEan13(test::toModules(test::widthsFromPixels(row(30)))), "7891234567895");
  EXPECT_EQ(test::decodeCode128(test::toModules(test::widthsFromPixels(row(130)))), "Lumenar-2024 00123");
  EXPECT_EQ(test::decodeInterleaved2of5(test::widthsFromPixels(row(230))),
            "23797726700000123450001000000000000000000000");
  render::savePng(m, 0, (scratch() / "codigos.png").string(), 192);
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

}  // namespace
}  // namespace lumenar::report
