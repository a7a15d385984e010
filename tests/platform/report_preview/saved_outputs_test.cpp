// What "Salvar" and "Imprimir" into a file write, made a page at a time into
// the file: the same bytes the whole-file outputs give (the text, HTML and
// spreadsheet files held against reviewed references, the PDF against Qt's
// writer into memory), and a save that fails halfway through (the disk
// fills up) leaves the old file whole and nothing beside it.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <random>
#include <regex>
#include <set>

#include "platform/base/file_write.h"
#include "platform/forms/application.h"
#include "platform/forms/scripted_dialogs.h"
#include "platform/report/export.h"
#include "platform/report/page_file.h"
#include "platform/report/page_pack.h"
#include "platform/report/preview/preview.h"
#include "platform/report/render/qt_convert.h"
#include "platform/report/render/render.h"
#include "platform/report/report.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/gui_app.h"
#include "tests/support/read_file.h"
#include "tests/support/reference_file.h"
#include "tests/support/scratch_root.h"

namespace lumenar::report::preview {
namespace {

namespace fs = std::filesystem;

// A picture of 2 x 2 pixels, as a PNG file holds it.
const std::string& picture() {
  static const std::string png(
      "\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x02\x08\x02\x00"
      "\x00\x00\xFD\xD4\x9A\x73\x00\x00\x00\x11\x49\x44\x41\x54\x78\xDA\x63\xF8\xCF\x00\x04\x20\xE2\x3F\x10\x00\x00"
      "\x1E\xEF\x05\xFB\x35\x81\xA0\xC0\x00\x00\x00\x00\x49\x45\x4E\x44\xAE\x42\x60\x82",
      74);
  return png;
}

// A price list of small pages with what each format treats apart: accents,
// quotes and markup, a text a spreadsheet would run, negative amounts, a
// line, a box and a picture in the page header, and a footer numbering the
// pages.
PageModel priceList(MemoryTable& rows, int products) {
  static const char* const kNames[] = {"Açúcar \"cristal\" 5 kg", "Pão <francês> & cia", "=SOMA(A1:A2)",
                                       "Feijão; carioca", "-desconto especial"};
  rows.clear();
  for (int i = 1; i <= products; ++i)
    rows.append({std::int64_t{i}, std::string(kNames[i % 5]) + " " + std::to_string(i),
                 *Decimal::parse(std::to_string(i % 7 == 0 ? -i : i * 13) + ".25")});
  Layout l;
  l.dataSource = "rows";
  l.page.setSizeMm(105, 148);  // A6: a few rows a page
  Element logo = makeImage("logo", {330, 0, 24, 24}, {});
  logo.imageData = std::make_shared<const std::string>(picture());
  l.pageHeaders.push_back(makeBand(BandKind::PageHeader, "cab", 40,
                                   {makeLabel("titulo", {0, 0, 300, 18}, "Relação de preços — \"Ação\""), logo,
                                    makeLine("traco", {0, 32, 350, 0}), makeBox("moldura", {0, 0, 356, 38})}));
  Element price = makeField("preco", {250, 0, 100, 14}, "PRECO", "#,###,##0.00;-#,###,##0.00;0.00");
  price.align = HAlign::Right;
  l.body.details.push_back(makeBand(
      BandKind::Detail, "det", 40, {makeField("n", {0, 0, 40, 14}, "N"), makeField("nome", {44, 0, 200, 14}, "NOME"), price}));
  l.pageFooters.push_back(makeBand(BandKind::PageFooter, "rodape", 16,
                                   {makeSystem("pagina", {0, 0, 200, 14}, "Página {page} de {pages}")}));
  Report r(std::move(l));
  r.setData("rows", rows);
  return r.run();
}

// The creation date and the document's identity Qt writes change from one
// file to the next; everything else must be the same.
std::string undated(const std::string& pdf) {
  static const std::regex kDated(R"(/CreationDate \([^)]*\)|/ID \[<[0-9a-fA-F]*> <[0-9a-fA-F]*>\])");
  return std::regex_replace(pdf, kDated, "");
}

// The PDF as Qt writes it into memory: the pages in order, each at its size.
std::string pdfInMemory(const PageModel& model, const std::vector<int>& pages, const std::string& title) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setTitle(QString::fromStdString(title));
  writer.setCreator("Lumenar");
  writer.setResolution(600);
  auto layout = [&](int page) {
    const Page& pg = model.pages[static_cast<std::size_t>(page)];
    return render::pageLayout(pg.width, pg.height);
  };
  writer.setPageLayout(layout(pages.front()));
  QPainter painter(&writer);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (i > 0) {
      writer.setPageLayout(layout(pages[i]));
      writer.newPage();
    }
    render::paintPage(model, pages[i], painter, writer.resolution());
  }
  painter.end();
  return bytes.toStdString();
}

// A picture of noise, which no PNG compresses: a page showing it takes far
// more room than a page of text.
std::shared_ptr<const std::string> noise() {
  QImage image(300, 300, QImage::Format_RGB32);
  std::mt19937 random(7);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, static_cast<QRgb>(random()));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return std::make_shared<const std::string>(bytes.toStdString());
}

// Pages of a line of text each, "<what> <page>"; the page `heavy` also shows
// noise.
PageModel textPages(int count, const std::string& what, int heavy = -1) {
  PageModel m;
  for (int i = 0; i < count; ++i) {
    std::vector<PageItem> items{{TextItem{{10, 10, 300, 20}, what + " " + std::to_string(i + 1)}}};
    if (i == heavy) items.push_back({ImageItem{{0, 40, 396, 500}, noise()}});
    m.pages.emplace_back(396, 559, std::move(items));
  }
  return m;
}

class SavedOutputs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { lumenar::test::ensureGuiApplication(); }

  fs::path dir = lumenar::test::scratchRoot() / "saved-outputs";
  forms::ScriptedDialogs dialogs;
  forms::Application app{dialogs};
  MemoryTable rows{{"N", "NOME", "PRECO"}};

  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::set<std::string> names() const {
    std::set<std::string> out;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
  }

  // Runs script on the preview of model while it is up.
  void previewing(const PageModel& model, const std::function<void(ReportPreview&)>& script) {
    app.setModalHandler(ReportPreview::kFormName, [&](forms::Form& f) {
      script(dynamic_cast<ReportPreview&>(f));
      f.close();
    });
    preview(app, model, true, "Preços");
    dialogs.verifyAllConsumed();
  }
};

TEST_F(SavedOutputs, EachFileSavedIsTheWholeOutputByteForByte) {
  const PageModel m = priceList(rows, 40);
  ASSERT_GE(m.pageCount(), 4);
  const fs::path data = fs::path(REPORT_PREVIEW_TEST_DATA);
  struct Case {
    const char* file;
    std::string whole;
  };
  const Case cases[] = {
      {"precos.txt", toPlainText(m, textGridOf(m))},
      {"precos.html", toHtml(m, "Preços")},
      {"precos.csv", toCsv(m)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    dialogs.expectSaveFile((dir / c.file).string());
    previewing(m, [](ReportPreview& p) { p.btsalvar.userClick(); });
    const std::string saved = lumenar::test::readFile(dir / c.file);
    lumenar::test::expectMatchesReference(saved, data / c.file, std::string("saved-outputs-") + c.file);
    EXPECT_EQ(saved, c.whole) << "the string form gives the same bytes";
  }

  // The PDF: the pages Qt draws into memory, and the printer's file: the
  // range asked, once per copy, collated.
  std::vector<int> all(static_cast<std::size_t>(m.pageCount()));
  std::iota(all.begin(), all.end(), 0);
  dialogs.expectSaveFile((dir / "precos.pdf").string());
  previewing(m, [](ReportPreview& p) { p.btsalvar.userClick(); });
  const std::string pdf = lumenar::test::readFile(dir / "precos.pdf");
  EXPECT_EQ(undated(pdf), undated(pdfInMemory(m, all, "Preços")));
  EXPECT_EQ(undated(pdf), undated(render::pdfBytes(m, "Preços")));
  EXPECT_NE(undated(pdf), pdf) << "the date was found, so nothing else was masked";

  render::PrintOptions printing;
  printing.outputFile = (dir / "impresso.pdf").string();
  printing.fromPage = 2;
  printing.toPage = 3;
  printing.copies = 2;
  printing.documentName = "Preços";
  render::print(m, printing);
  EXPECT_EQ(undated(lumenar::test::readFile(dir / "impresso.pdf")), undated(pdfInMemory(m, {1, 2, 1, 2}, "Preços")));
}

// A listing whose narrow column shortened a value on the page, and whose
// title was wrapped to fit it, saved each way from the preview: the
// spreadsheet and the HTML are data and carry both values whole (the HTML's
// cell cut by the browser, not in its text); the text save follows the page.
TEST_F(SavedOutputs, TheSpreadsheetAndHtmlCarryEveryValueWholeTheTextSaveThePage) {
  const std::string kind = "Cobrança simples BB 30 dias";
  const std::string title = "Vendas diárias de todas as carteiras de cobrança da Casa Bela Vista de 01/11/2026 a 30/11/2026";
  MemoryTable sales({"CARTEIRA", "VALOR"});
  sales.append({kind, *Decimal::parse("1234.56")});
  Layout l;
  l.dataSource = "vendas";
  l.titles.push_back(makeBand(BandKind::Title, "titulo", 16,
                              {makeLabel("t", {0, 0, 200, 14}, title), makeLabel("p", {210, 0, 60, 14}, "Pág. 1")}));
  l.body.details.push_back(makeBand(BandKind::Detail, "linha", 14,
                                    {makeField("carteira", {0, 0, 60, 14}, "CARTEIRA"),
                                     makeField("valor", {64, 0, 70, 14}, "VALOR", "#,##0.00")}));
  Report r(l);
  r.setData("vendas", sales);
  const PageModel m = r.run();
  ASSERT_NE(m.pages[0].items.size(), 0u);
  const auto saved = [&](const char* file) {
    dialogs.expectSaveFile((dir / file).string());
    previewing(m, [](ReportPreview& p) { p.btsalvar.userClick(); });
    return lumenar::test::readFile(dir / file);
  };
  const std::string csv = saved("vendas.csv");
  EXPECT_NE(csv.find(kind), std::string::npos) << csv;
  EXPECT_NE(csv.find(title), std::string::npos) << "the wrapped title, one cell";
  const std::string html = saved("vendas.html");
  EXPECT_NE(html.find(kind), std::string::npos);
  EXPECT_NE(html.find("text-overflow:ellipsis"), std::string::npos);
  const std::string text = saved("vendas.txt");
  EXPECT_EQ(text.find(kind), std::string::npos) << "the text save shows the page's words";
  EXPECT_NE(text.find("Cobran"), std::string::npos);
}

// A long list, its pages in a page file as a preview keeps them, saved each
// way onto an older file while the disk fills up halfway through the new one.
TEST_F(SavedOutputs, ASaveThatFailsHalfwayLeavesTheOldFileAndNothingBesideIt) {
  setPageFolder(dir / "paginas");
  const PageModel m = priceList(rows, 4000);
  setPageFolder({});
  ASSERT_GT(m.pageCount(), 300);
  ASSERT_TRUE(m.pages.back().packed && m.pages.back().packed->file) << "the pages are read back from their file";
  struct Case {
    const char* file;
    bool printing;  // "Imprimir" into "Arquivo PDF" rather than "Salvar"
  };
  const Case cases[] = {
      {"lista.txt", false}, {"lista.html", false}, {"lista.csv", false},
      {"lista.pdf", false}, {"impresso.pdf", true}, {"lista.png", false},
  };
  constexpr rlim_t kRoom = 20'000;  // the disk's room: less than any of these files
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path file = dir / c.file;
    std::ofstream(file) << "versão anterior";
    const std::set<std::string> before = names();
    dialogs.expectSaveFile(file.string());
    // A page at 600 dpi is larger than the room.
    if (file.extension() == ".png") dialogs.expectInput("600", kPngDpiPrompt);
    dialogs.expectError("Não foi possível gravar " + file.string() + ": arquivo maior que o permitido");
    previewing(m, [&](ReportPreview& p) {
      lumenar::test::FileSizeLimit full(kRoom);
      if (c.printing) {
        p.btimprimir.userClick();
        p.impressoras.userSelectText(kPrintToFile);
        p.btconfirmar.userClick();
      } else {
        p.btsalvar.userClick();
      }
    });
    EXPECT_EQ(lumenar::test::readFile(file), "versão anterior");
    EXPECT_EQ(names(), before) << "no file of the save is left";
  }
  // With room, each is more than twice the writer's buffer (64 KB) and far
  // larger than the room was: the failures above came while pages were
  // still being made.
  for (const char* name : {"lista.txt", "lista.html", "lista.csv", "lista.pdf"}) {
    saveReport(m, (dir / name).string(), "Lista");
    EXPECT_GT(fs::file_size(dir / name), std::max<std::uintmax_t>(2 * 64 * 1024, 5 * kRoom)) << name;
  }
}

// "Salvar" as PNG replaces the pages of an earlier save as one set: a disk
// that fills up at any page keeps the old set whole, and a shorter report
// saved over a longer one leaves none of the longer one's pages.
TEST_F(SavedOutputs, PngPagesReplaceTheOldSetWholeOrNotAtAll) {
  const fs::path file = dir / "rel.png";
  const auto page = [&](int i) { return dir / (i == 0 ? std::string("rel.png") : "rel_" + std::to_string(i + 1) + ".png"); };
  constexpr double kDpi = 72;
  saveReport(textPages(9, "antiga"), file.string(), "Rel", kDpi);
  std::map<std::string, std::string> old;
  for (const std::string& name : names()) old[name] = lumenar::test::readFile(dir / name);
  ASSERT_EQ(old.size(), 9u);
  constexpr rlim_t kRoom = 60'000;  // a page of text fits, a page of noise does not
  for (int heavy = 0; heavy < 4; ++heavy) {
    SCOPED_TRACE(heavy);
    const PageModel m = textPages(4, "nova", heavy);
    try {
      lumenar::test::FileSizeLimit full(kRoom);
      saveReport(m, file.string(), "Rel", kDpi);
      ADD_FAILURE() << "the save must fail";
    } catch (const FileWriteError& e) {
      EXPECT_EQ(std::string(e.what()), "Não foi possível gravar " + page(heavy).string() + ": arquivo maior que o permitido");
    }
    std::set<std::string> kept;
    for (const auto& [name, bytes] : old) {
      kept.insert(name);
      EXPECT_EQ(lumenar::test::readFile(dir / name), bytes) << name;
    }
    EXPECT_EQ(names(), kept) << "the old set, and nothing beside it";
  }
  saveReport(textPages(2, "curta"), file.string(), "Rel", kDpi);
  EXPECT_EQ(names(), (std::set<std::string>{"rel.png", "rel_2.png"}));
  EXPECT_NE(lumenar::test::readFile(page(0)), old["rel.png"]);
}

}  // namespace
}  // namespace lumenar::report::preview
