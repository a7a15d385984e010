// The NF-e window and its events window drawn offscreen, every tab and page;
// the PNGs are left in the test's scratch folder for review.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <filesystem>
#include <fstream>

#include "invoices/frmeventosnfe.h"
#include "invoices/frmexemplo.h"
#include "platform/base/paths.h"
#include "tests/invoices/desk_fixture.h"
#include "tests/registrations/render_support.h"

namespace lumenar::invoices::test {
namespace {

using registrations::test::distinctColours;
using registrations::test::renderApplication;
using registrations::test::renderPng;

// Adds a Qt renderer on top of the desk fixture, so forms opened through the fixture's app can be
// drawn to images and their real widgets looked up by object name.
class NfeRenderTest : public DeskTest {
 protected:
  void TearDown() override {
    // The renderer was built on app, so it goes before the base fixture tears down; the member's
    // own destructor would run only after TearDown.
    windows.reset();
    DeskTest::TearDown();
  }
  std::unique_ptr<qt::Renderer> windows = std::make_unique<qt::Renderer>(renderApplication(), app);
};

TEST_F(NfeRenderTest, EveryTabAndEventPageDraws) {
  open();
  std::filesystem::create_directories(programDir());
  // The temporary stream closes at the end of this statement, so the file is complete on disk
  // before the window is installed. The 1 in its name and NomeCertificado match the "1 - Loja
  // Centro" expected in cbEmpresa below.
  std::ofstream(programDir() / "nfeconfig1.ini", std::ios::binary)
      << "[NFE]\r\nUF=SP\r\nCNPJ=11222333000181\r\nNomeCertificado=Loja Centro\r\nAmbiente=2\r\n";
  installNfeWindow(session, invoices, *desk);
  int drawn = 0;
  // An ASSERT in this handler returns from the lambda only, skipping f.close() and leaving the
  // test body to carry on.
  app.setModalHandler("TfrmExemplo", [&](forms::Form& f) {
    auto& w = static_cast<TfrmExemplo&>(f);
    const char* names[] = {"nfe-emissao.png", "nfe-epec.png", "nfe-empresa.png", "nfe-pendentes.png"};
    // names is indexed by the constant's value, not by loop position, so the four constants must
    // stay within 0 to 3 and in the order of the file names.
    for (int page : {TfrmExemplo::kEmissao, TfrmExemplo::kEpec, TfrmExemplo::kEmpresa, TfrmExemplo::kPendentes}) {
      w.pgcNFe.setActivePageIndex(page);
      const QImage image = renderPng(*windows, w, names[page]);
      ASSERT_FALSE(image.isNull()) << names[page];
      // A blank or nearly flat image has few colours and fails here, even though it isn't null.
      EXPECT_GT(distinctColours(image), 10) << names[page];
      ++drawn;
    }
    auto* step = windows->window(w).findChild<QPushButton*>("btnConsultarRecibo");
    ASSERT_TRUE(step);
    EXPECT_EQ(step->text().toStdString(), "Consultar Recibo");
    auto* epec = windows->window(w).findChild<QPushButton*>("btnMontarEpec");
    ASSERT_TRUE(epec);
    EXPECT_EQ(epec->text().toStdString(), "Montar EPEC");
    auto* companies = windows->window(w).findChild<QComboBox*>("cbEmpresa");
    ASSERT_TRUE(companies);
    EXPECT_EQ(companies->currentText().toStdString(), "1 - Loja Centro");

    // Registered before the click below, which is what opens the events window.
    app.setModalHandler("TfrmEventosNFe", [&](forms::Form& ef) {
      auto& e = static_cast<TfrmEventosNFe&>(ef);
      const char* pages[] = {"eventos-manifestacao.png", "eventos-destinadas.png", "eventos-download.png",
                             "eventos-cancelar.png", "eventos-cce.png"};
      for (int page = 0; page < 5; ++page) {
        e.pgcEventos.setActivePageIndex(page);
        const QImage image = renderPng(*windows, e, pages[page]);
        ASSERT_FALSE(image.isNull()) << pages[page];
        EXPECT_GT(distinctColours(image), 10) << pages[page];
        ++drawn;
      }
      ef.close();
    });
    // The loop above left kPendentes active.
    w.pgcNFe.setActivePageIndex(TfrmExemplo::kEmissao);
    w.btnEventos.click();

    app.setModalHandler("TfrmConfigNFe", [&](forms::Form& cf) {
      const QImage image = renderPng(*windows, cf, "nfe-configuracoes.png");
      ASSERT_FALSE(image.isNull());
      EXPECT_EQ(image.width(), 560);
      EXPECT_GT(distinctColours(image), 10);
      auto* save = windows->window(cf).findChild<QPushButton*>("btnSalvar");
      ASSERT_TRUE(save);
      EXPECT_EQ(save->text().toStdString(), "Salvar");
      ++drawn;
      cf.close();
    });
    w.btnConfigurar.click();
    f.close();
  });
  session.menuWindows.nfe();
  // Catches a handler that never ran: without the events window, drawn would stop at 5 with no
  // other check failing.
  EXPECT_EQ(drawn, 10);  // four tabs, five event pages, the settings window
}

}  // namespace
}  // namespace lumenar::invoices::test
