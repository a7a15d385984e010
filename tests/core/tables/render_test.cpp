// The tables hub and the settings, company and conditions windows drawn
// offscreen on the demo data: each PNG has the window's size and is not blank.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "tests/support/test_db.h"
#include "core/company/empresa.h"
#include "core/conditions/condpag.h"
#include "core/data/demo_data.h"
#include "core/funcoes/funcoes.h"
#include "core/login/formlogin.h"
#include "core/motivo/motivo.h"
#include "core/settings/configura.h"
#include "core/tables/tabela.h"
#include "platform/qt/qt_application.h"
#include "tests/core/funcoes/session_fixture.h"

namespace lumenar::core {
namespace {

namespace fs = std::filesystem;

// Counts the sampled pixels that differ from the background, which is read at the bottom centre,
// three rows up. That spot must therefore be empty in every window drawn. Every second pixel is
// taken both ways, so an 800 by 415 image gives 400 * 208 = 83,200 samples. The image must not be
// null.
int inkPixels(const QImage& img) {
  const QRgb background = img.pixel(img.width() / 2, img.height() - 3);
  int n = 0;
  for (int y = 0; y < img.height(); y += 2)
    for (int x = 0; x < img.width(); x += 2) n += img.pixel(x, y) != background;
  return n;
}

class RenderTest : public test::SessionTest {
 protected:
  void SetUp() override {
    // The platform has to be chosen before the Qt application is created in the test.
    lumenar::test::useOffscreenPlatform();
    SessionTest::SetUp();
    loadDemoData(conexao.IB_TVKTAB, 1000);
    conexao.IB_TVKTAB.commitRetaining();
    session.Formlogin = &app.createForm<TFormlogin>(session);
    session.frmfuncoes = &app.createForm<Tfrmfuncoes>(session);
    session.Formmotivo = &app.createForm<TFormmotivo>(session);
    conexao.empresa.open();
    // No login runs here, so the state it would leave (company and user 1) is set by hand before
    // the windows are created.
    state.loginCompanyCode = 1;
    state.vregempresa = 1;
    session.frmfuncoes->LoadUserByCode(1);
  }
};

TEST_F(RenderTest, HubAndWindowsDrawAtTheirSize) {
  // Qt keeps using argc and argv while its application lives, so they are locals declared before
  // it. The forms come after it and are destroyed first.
  int argc = 1;
  char name[] = "lumenar";
  char* argv[] = {name, nullptr};
  qt::QtApplication gui(argc, argv);
  qt::Renderer windows(gui, app);
  auto hub = forms::newForm<TFormtabela>(session);
  auto settings = forms::newForm<TFormconfigura>(session);
  auto company = forms::newForm<TFormempresa>(session);
  auto conditions = forms::newForm<TFormcondpag>(session);
  // The hub is a menu bar over an empty window.
  struct Shot {
    forms::Form* form;
    const char* file;
    // The count must be above this floor. The hub's is low because little more than its menu bar
    // is drawn.
    int ink;
  } const shots[] = {{hub.get(), "tables-hub.png", 400},
                     {settings.get(), "tables-settings.png", 5000},
                     {company.get(), "tables-company.png", 3000},
                     {conditions.get(), "tables-conditions.png", 3000}};
  for (const Shot& s : shots) {
    SCOPED_TRACE(s.file);
    s.form->show();
    const fs::path png = lumenar::test::scratchDir() / s.file;
    windows.savePng(*s.form, png.string());
    const QImage img(QString::fromStdString(png.string()));
    // Fatal, because the pixels of a null image cannot be read below.
    ASSERT_FALSE(img.isNull());
    EXPECT_GE(img.width(), 800);
    EXPECT_GE(img.height(), 415);
    EXPECT_GT(inkPixels(img), s.ink) << "looks blank";
    s.form->close();
  }

  // A running utility shows its bar and label under the menu.
  hub->pro1.setRange(0, 10);
  hub->pro1.setPosition(5);
  hub->pro1.setVisible(true);
  hub->lpro1.setVisible(true);
  hub->show();
  const fs::path busy = lumenar::test::scratchDir() / "tables-hub-progress.png";
  windows.savePng(*hub, busy.string());
  // Reads back the hub's picture saved by the loop, so the loop must run first and the file name
  // must match. The margin of 500 keeps small drawing differences from passing as the bar.
  const QImage idle(QString::fromStdString((lumenar::test::scratchDir() / "tables-hub.png").string()));
  EXPECT_GT(inkPixels(QImage(QString::fromStdString(busy.string()))), inkPixels(idle) + 500)
      << "the bar and its label are drawn";
  hub->close();
}

}  // namespace
}  // namespace lumenar::core
