// The preview window, driven as a user would: it opens on page 1 of N,
// navigation redraws the picture, zoom changes its scale, "Salvar" writes the
// format the chosen name asks for and "Imprimir" can print into a PDF file.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/forms/application.h"
#include "platform/forms/scripted_dialogs.h"
#include "platform/report/preview/preview.h"
#include "platform/report/report.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/gui_app.h"
#include "tests/support/own_device.h"
#include "tests/support/scratch_root.h"

namespace lumenar::report::preview {
namespace {

namespace fs = std::filesystem;

fs::path scratch() {
  fs::path dir = lumenar::test::scratchRoot() / "report-preview";
  fs::create_directories(dir);
  return dir;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// One page per record, each showing its number.
Report threePages(MemoryTable& rows) {
  // The caller owns the table, so whatever it held is dropped first and the page count is 3 each
  // time.
  rows.clear();
  for (const char* name : {"Primeira folha", "Segunda folha", "Terceira folha"}) rows.append({std::string(name)});
  Layout l;
  l.dataSource = "rows";
  Band det = makeBand(BandKind::Detail, "det", 40, {makeField("nome", {0, 0, 400, 30}, "NOME")});
  det.elements[0].font.size = 20;
  det.newPageAfter = true;
  l.body.details.push_back(det);
  Report r(std::move(l));
  r.setData("rows", rows);
  return r;
}

// Holds one application whose dialogs are answered from a script, and a three-page report. Member
// order matters: app is built on dialogs and report on rows, so each must be declared after what
// it uses. A test queues the dialog answers it expects, then calls previewModally to act on the
// open window.
class ReportPreviewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { lumenar::test::ensureGuiApplication(); }

  forms::ScriptedDialogs dialogs;
  forms::Application app{dialogs};
  MemoryTable rows{{"NOME"}};
  Report report = threePages(rows);

  // Opens the preview modally and runs script on it while it is up.
  void previewModally(const std::function<void(ReportPreview&)>& script) {
    // The checks live inside script, so a preview that never opened would skip them silently; this
    // flag turns that into a failure.
    bool ran = false;
    app.setModalHandler(ReportPreview::kFormName, [&](forms::Form& f) {
      auto& p = dynamic_cast<ReportPreview&>(f);
      script(p);
      ran = true;
      // Closing comes last because it ends the modal run, and preview can then return.
      p.btfechar.userClick();
    });
    preview(app, report, true, "Folhas");
    EXPECT_TRUE(ran);
    EXPECT_EQ(app.findForm(ReportPreview::kFormName), nullptr) << "a modal preview is freed when it closes";
    // An expected dialog that never appeared fails here, so each call must use up all the answers
    // queued before it.
    dialogs.verifyAllConsumed();
  }
};

TEST_F(ReportPreviewTest, OpensOnTheFirstPageAndNavigationRedrawsThePicture) {
  previewModally([](ReportPreview& p) {
    EXPECT_EQ(p.lpagina.caption(), "Página 1 de 3");
    EXPECT_FALSE(p.btanterior.enabled());
    EXPECT_FALSE(p.btprimeira.enabled());
    ASSERT_TRUE(p.imagem.picture().decoded());
    // A copy, since the window replaces its picture on each page change.
    const std::vector<std::uint8_t> first = p.imagem.picture().rgb;

    struct Step {
      forms::Control* button;
      const char* caption;
    };
    const Step steps[] = {{&p.btproxima, "Página 2 de 3"},
                          {&p.btultima, "Página 3 de 3"},
                          {&p.btanterior, "Página 2 de 3"},
                          {&p.btprimeira, "Página 1 de 3"}};
    for (const Step& s : steps) {
      EXPECT_TRUE(s.button->userClick()) << s.caption;
      EXPECT_EQ(p.lpagina.caption(), s.caption);
      // Checks both directions: pages 2 and 3 must differ from the first picture, and coming back
      // to page 1 must give the same bytes again.
      EXPECT_EQ(p.imagem.picture().rgb != first, std::string(s.caption) != "Página 1 de 3") << s.caption;
    }
    p.btultima.userClick();
    EXPECT_FALSE(p.btproxima.enabled()) << "no page after the last";
    EXPECT_TRUE(p.userPressKey(forms::VK_HOME));
    EXPECT_EQ(p.pageIndex(), 0);
    ASSERT_GT(p.fundo.vertRange(), 0) << "a page fitted to the width is taller than the window";
    EXPECT_TRUE(p.userPressKey(forms::VK_NEXT));
    EXPECT_EQ(p.pageIndex(), 0) << "Page Down first walks down the page";
    EXPECT_GT(p.fundo.vertPosition(), 0);
    // The number of presses depends on how much of the page the window shows. The limit of 10 ends
    // the loop if the page never turns.
    for (int i = 0; i < 10 && p.pageIndex() == 0; ++i) p.userPressKey(forms::VK_NEXT);
    EXPECT_EQ(p.pageIndex(), 1) << "then turns it";
    EXPECT_EQ(p.fundo.vertPosition(), 0) << "the next page opens at its top";
    EXPECT_TRUE(p.userPressKey(forms::VK_PRIOR));
    EXPECT_EQ(p.pageIndex(), 0) << "Page Up at the top goes back to the end of the page before";
    EXPECT_EQ(p.fundo.vertPosition(), p.fundo.vertRange());
  });
}

TEST_F(ReportPreviewTest, ZoomDrawsAtActualSizeOrFitsTheWidth) {
  previewModally([](ReportPreview& p) {
    const double pageWidth = p.model().pages[0].width;
    p.bt100.userClick();
    EXPECT_EQ(p.zoom(), Zoom::Actual);
    // At actual size one layout unit is one pixel, with a fractional width rounded up.
    EXPECT_EQ(p.imagem.picture().width, static_cast<int>(std::ceil(pageWidth)));
    p.btlargura.userClick();
    EXPECT_EQ(p.zoom(), Zoom::FitWidth);
    // Bounds instead of an exact width: the picture must not be wider than its scrolling area, yet
    // must fill more than half of it.
    EXPECT_LE(p.imagem.picture().width, p.fundo.width());
    EXPECT_GT(p.imagem.picture().width, p.fundo.width() / 2);
  });
}

TEST_F(ReportPreviewTest, SaveWritesTheFormatTheNameAsksFor) {
  struct Case {
    const char* file;
    std::vector<const char*> written;  // the files expected
    const char* holds;                 // what each starts with (binary files) or contains
    bool binary;
  };
  // A name without an extension gets ".pdf". A PNG holds one page, so the first keeps the chosen
  // name and the next ones add _2 and _3. The text formats are searched for words from different
  // pages, which shows that pages after the first are written too.
  const Case cases[] = {
      {"folhas.pdf", {"folhas.pdf"}, "%PDF", true},
      {"sem_extensao", {"sem_extensao.pdf"}, "%PDF", true},
      {"folhas.txt", {"folhas.txt"}, "Segunda folha", false},
      {"folhas.csv", {"folhas.csv"}, "Terceira folha", false},
      {"folhas.html", {"folhas.html"}, "Primeira folha", false},
      {"folhas.png", {"folhas.png", "folhas_2.png", "folhas_3.png"}, "\x89PNG", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path dir = scratch() / "save";
    // Starting from an empty folder keeps files of an earlier case from passing for this one's.
    fs::remove_all(dir);
    fs::create_directories(dir);
    dialogs.expectSaveFile((dir / c.file).string());
    // Only PNG asks for a resolution, and it does so after the file name, so the answers are
    // queued in that order.
    if (fs::path(c.file).extension() == ".png") dialogs.expectInput("96", kPngDpiPrompt);
    previewModally([](ReportPreview& p) { EXPECT_TRUE(p.btsalvar.userClick()); });
    for (const char* name : c.written) {
      ASSERT_TRUE(fs::exists(dir / name)) << name;
      const std::string bytes = readFile(dir / name);
      // Searching backwards from position 0 can match only at the very start, which is where a
      // binary format has its signature.
      if (c.binary)
        EXPECT_EQ(bytes.rfind(c.holds, 0), 0u) << name;
      else
        EXPECT_NE(bytes.find(c.holds), std::string::npos) << name;
    }
  }
}

// Answers every box as a user pressing Enter would: the name given, the default text.
class EnterDialogs : public forms::Dialogs {
 public:
  std::string path;
  std::vector<std::string> errors;
  // Errors are recorded and still answered with Ok, so a test has to look at errors afterwards.
  // Other boxes get back the value they proposed, which is how the default resolution is accepted.
  forms::DialogReply show(const forms::DialogRequest& r) override {
    if (r.kind == forms::DialogKind::SaveFile) return {forms::DialogResult::Ok, path};
    if (r.kind == forms::DialogKind::Error) errors.push_back(r.text);
    return {forms::DialogResult::Ok, r.value};
  }
};

TEST_F(ReportPreviewTest, PngIsSavedAt300DpiUnlessTheUserChoosesOther) {
  EnterDialogs enter;
  // A separate application, because the fixture's one answers from the script and would not take
  // the proposed text.
  forms::Application own(enter);
  enter.path = (scratch() / "pagina.png").string();
  rows.clear();
  rows.append({std::string("Uma folha")});
  ReportPreview p(own, report.run(), "Folha");
  // The window is not shown here, so the handler is called directly instead of through a click.
  p.btsalvarClick();
  EXPECT_TRUE(enter.errors.empty());
  QImage saved(QString::fromStdString(enter.path));
  // 210 / 25.4 * 300 is 2480.3, rounded up to 2481.
  EXPECT_EQ(saved.width(), 2481) << "A4 (210 mm) at 300 dpi";
  // PNG stores whole dots per metre: 300 dpi becomes 11811, which converts back to 299.9994, hence
  // the rounding.
  EXPECT_EQ(std::lround(saved.dotsPerMeterX() * 0.0254), 300);

  // Answers for two saves: the first gets a resolution that is no number and ends with the
  // message, the second is cancelled at the resolution box.
  dialogs.expectSaveFile(enter.path).expectInput("abc", kPngDpiPrompt)
      .expectMessage("Resolução inválida: informe de 72 a 600 pontos por polegada")
      .expectSaveFile(enter.path).expectInputCancel(kPngDpiPrompt);
  // Removes the picture saved above, so that its absence at the end proves neither attempt wrote
  // one.
  fs::remove(enter.path);
  previewModally([](ReportPreview& p) {
    p.btsalvar.userClick();
    p.btsalvar.userClick();
  });
  EXPECT_FALSE(fs::exists(enter.path)) << "nothing is saved without a valid resolution";
}

TEST_F(ReportPreviewTest, AFailedSaveSaysSoAndKeepsTheOldFile) {
  const fs::path dir = scratch() / "cheio";
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const char* name : {"folhas.pdf", "folhas.png", "folhas.txt", "folhas.csv"}) {
    SCOPED_TRACE(name);
    const fs::path file = dir / name;
    // The temporary stream closes at the end of this statement, so the old text is on disk before
    // the save starts.
    std::ofstream(file) << "versão anterior";
    dialogs.expectSaveFile(file.string());
    if (file.extension() == ".png") dialogs.expectInput("96", kPngDpiPrompt);
    dialogs.expectError("Não foi possível gravar " + file.string() + ": arquivo maior que o permitido");
    previewModally([](ReportPreview& p) {
      // Scoped to the script, so the limit does not exist yet while the old file above is being
      // written.
      lumenar::test::FileSizeLimit full(10);
      p.btsalvar.userClick();
    });
    EXPECT_EQ(readFile(file), "versão anterior");
  }
  // A device chosen as the file (the test's own) is refused without being written.
  const lumenar::test::OwnDevice device(dir / "dispositivo.txt");
  dialogs.expectSaveFile((dir / "dispositivo.txt").string())
      .expectError("Não foi possível gravar " + (dir / "dispositivo.txt").string() +
                   ": não é um arquivo comum (é uma pasta, um dispositivo ou uma fila)");
  previewModally([](ReportPreview& p) { p.btsalvar.userClick(); });
  // The four old files and the device make 5; a leftover temporary file would raise the count.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 5) << "no temporary file left";
}

TEST_F(ReportPreviewTest, PrintsIntoAPdfFileWithTheCopiesAsked) {
  const fs::path out = scratch() / "impresso.pdf";
  // Without this, a file from an earlier run would satisfy the checks at the end.
  fs::remove(out);
  // The order follows the script below: 0 copies brings the message, and the second confirmation,
  // with 2 copies, asks for the file name.
  dialogs.expectMessage("Número de cópias inválido").expectSaveFile(out.string());
  previewModally([](ReportPreview& p) {
    EXPECT_TRUE(p.btimprimir.userClick());
    ASSERT_TRUE(p.gpimpressao.visible());
    EXPECT_EQ(p.copias.text(), "1");
    ASSERT_TRUE(p.impressoras.userSelectText(kPrintToFile));
    p.copias.userSetText("0");
    p.btconfirmar.userClick();
    EXPECT_TRUE(p.gpimpressao.visible()) << "a wrong number of copies keeps the choice open";
    p.copias.userSetText("2");
    p.btconfirmar.userClick();
    EXPECT_FALSE(p.gpimpressao.visible());
  });
  ASSERT_TRUE(fs::exists(out));
  EXPECT_EQ(readFile(out).rfind("%PDF", 0), 0u);
}

TEST_F(ReportPreviewTest, NonModalPreviewStaysOpenUntilClosedThenIsFreed) {
  forms::Form main(app, "principal");
  app.setMainForm(main);
  main.show();
  // A non-modal preview returns while its window is still open, so a second can open beside it.
  // Form names stay distinct: the second gets the suffix "2".
  preview(app, report, false, "Folhas");
  preview(app, report, false, "Folhas de novo");
  auto* first = app.findForm<ReportPreview>(ReportPreview::kFormName);
  auto* second = app.findForm<ReportPreview>(std::string(ReportPreview::kFormName) + "2");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(first->visible());
  EXPECT_EQ(first->lpagina.caption(), "Página 1 de 3");
  first->btfechar.userClick();
  // The closed form is freed by the time pending messages have run, so first must not be used
  // after this call.
  app.processMessages();
  EXPECT_EQ(app.findForm(ReportPreview::kFormName), nullptr);
  EXPECT_NE(app.findForm(std::string(ReportPreview::kFormName) + "2"), nullptr);
}

}  // namespace
}  // namespace lumenar::report::preview
