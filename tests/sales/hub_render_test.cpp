// The hub as the running program shows it: the demo user logs in, presses
// "Vendas" and "Compras" on the main menu, searches, and each mode renders.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/startup.h"
#include "core/data/demo_data.h"
#include "core/login/formlogin.h"
#include "core/menu/menu.h"
#include "core/session.h"
#include "platform/base/paths.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/scripted_dialogs.h"
#include "platform/qt/qt_application.h"
#include "sales/pendentes/frmpendentes.h"
#include "tests/support/test_db.h"

namespace lumenar::sales {
namespace {
namespace fs = std::filesystem;

int inkPixels(const QImage& img) {
  QRgb background = img.pixel(0, 0);
  int n = 0;
  for (int y = 0; y < img.height(); y += 2)
    for (int x = 0; x < img.width(); x += 2) n += img.pixel(x, y) != background;
  return n;
}

TEST(HubRender, SalesAndPurchaseModesFromTheMenu) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  test::TestDatabase file;
  {
    db::Database db;
    db.setDatabaseName(file.path());
    db.open();
    core::loadDemoData(db.defaultTransaction(), 1000);
    db::execute(db.defaultTransaction(),
                "insert into orcamento (codigo, tipo, vo, rcp, vendedor, codcli, dtorca, totalliq, liberado) values "
                "(1, 'P', 'O', 'R', 1, 1, current_date, 1234.5, 'Bloqueado')");
    db.defaultTransaction().commit();
  }
  app::writeDemoLogos();
  fs::path terminal = mapPath(R"(c:\txt1\terminal.txt)");
  fs::create_directories(terminal.parent_path());
  std::ofstream(terminal) << file.path() << "\r\n01-Vendas\r\n";

  int argc = 1;
  char name[] = "lumenar";
  char* argv[] = {name, nullptr};
  qt::QtApplication gui(argc, argv);
  forms::ScriptedDialogs dialogs;
  forms::Application application(dialogs);
  qt::Renderer windows(gui, application);
  app::Program program(application);
  core::Session& s = program.session();
  auto* hub = application.findForm<TFrmpendentes>("TFrmpendentes");
  ASSERT_NE(hub, nullptr) << "created at start-up";

  s.Formlogin->show();
  ASSERT_TRUE(s.Formlogin->vnterminallogin.userSetText("01-Vendas"));
  ASSERT_TRUE(s.Formlogin->vnusuario.userSelectText("1 - Administrador"));
  ASSERT_TRUE(s.Formlogin->vsenhausuario.setFocus());
  ASSERT_TRUE(s.Formlogin->vsenhausuario.userSetText("admin"));
  ASSERT_TRUE(s.Formlogin->vempresa.userSelectText("Casa Bela Vista Materiais de Construção Ltda"));
  ASSERT_TRUE(s.Formlogin->btnok.userClick());
  ASSERT_TRUE(s.menu1->visible());

  struct Mode {
    forms::BitBtn core::Tmenu1::*button;
    const char* caption;
    const char* png;
    int rows;
  } const modes[] = {{&core::Tmenu1::bt1, "Orçamentos de vendas pendentes", "hub-vendas.png", 1},
                     {&core::Tmenu1::bt2, "Orçamentos de compra pendentes", "hub-compras.png", 0}};
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.caption);
    fs::path png = test::scratchDir() / m.png;
    application.setModalHandler("TFrmpendentes", [&](forms::Form&) {
      EXPECT_EQ(hub->caption(), m.caption);
      ASSERT_TRUE(hub->btnpesquisa.userClick());
      EXPECT_EQ(hub->orcpend.rowCount(), m.rows);
      windows.savePng(*hub, png.string());
      ASSERT_TRUE(hub->pgorcamentos.userSelectPage(hub->tsgeral));
      EXPECT_EQ(hub->DBGrid1.rowCount(), m.rows);
      windows.savePng(*hub, (test::scratchDir() / ("geral-" + std::string(m.png))).string());
      hub->close();
    });
    ASSERT_TRUE((s.menu1->*m.button).userClick());
    QImage img(QString::fromStdString(png.string()));
    ASSERT_FALSE(img.isNull());
    EXPECT_GE(img.width(), 700);
    EXPECT_GT(inkPixels(img), 2000) << png << " looks blank";
  }
  EXPECT_NO_THROW(dialogs.verifyAllConsumed());

  // The release and the deletion panels over the sales list.
  const fs::path release = test::scratchDir() / "hub-liberar.png";
  const fs::path deletion = test::scratchDir() / "hub-excluir.png";
  dialogs.expectQuestion("Deseja realmente excluir esse orçamento ?", forms::DialogResult::Yes);
  application.setModalHandler("TFrmpendentes", [&](forms::Form&) {
    ASSERT_TRUE(hub->btnpesquisa.userClick());
    ASSERT_TRUE(hub->btnlibera.userClick());
    EXPECT_FALSE(hub->Label4.caption().empty()) << "the client of the listed quote";
    windows.savePng(*hub, release.string());
    ASSERT_TRUE(hub->btnsaipend.userClick());
    ASSERT_TRUE(hub->btnexcluir.userClick());
    EXPECT_GT(hub->classi1.itemCount(), 0);
    windows.savePng(*hub, deletion.string());
    ASSERT_TRUE(hub->btnsaiclassi.userClick());
    hub->close();
  });
  ASSERT_TRUE(s.menu1->bt1.userClick());
  for (const fs::path& png : {release, deletion}) {
    QImage img(QString::fromStdString(png.string()));
    ASSERT_FALSE(img.isNull()) << png;
    EXPECT_GT(inkPixels(img), 2000) << png << " looks blank";
  }
  EXPECT_NO_THROW(dialogs.verifyAllConsumed());
}

}  // namespace
}  // namespace lumenar::sales
