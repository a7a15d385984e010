// The start sequence as a person meets it: the login window is the main window
// titled "Lumenar", a demo user logs in on a terminal and a company, and the
// main menu comes up; the windows render to PNG.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/data/conexao.h"
#include "core/login/formlogin.h"
#include "core/menu/menu.h"
#include "core/messages/frmci.h"
#include "core/motivo/motivo.h"
#include "core/session.h"
#include "core/staff/colabora.h"
#include "core/state.h"
#include "platform/base/paths.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/db_grid.h"
#include "platform/forms/edit.h"
#include "platform/forms/scripted_dialogs.h"
#include "platform/qt/qt_application.h"
#include "tests/app/program_fixture.h"
#include "tests/support/test_db.h"

namespace lumenar::app {
namespace {
namespace fs = std::filesystem;

// Ink: pixels that differ from the window's background colour (the top-left one).
int inkPixels(const QImage& img) {
  QRgb background = img.pixel(0, 0);
  int n = 0;
  for (int y = 0; y < img.height(); y += 2)
    for (int x = 0; x < img.width(); x += 2) n += img.pixel(x, y) != background;
  return n;
}

TEST(Startup, DemoUserLogsInAndReachesTheMenu) {
  // Windows beside the menu need a screen of the size shops use: the
  // platform's own 800 x 600 would make the renderer move them in.
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!platform || std::string(platform) == "offscreen") ::setenv("QT_QPA_PLATFORM", (std::string("offscreen:configfile=") + SCREEN_1366).c_str(), 1);
  test::TestDatabase file;
  test_app::prepareDemoRun(file);

  int argc = 1;
  char name[] = "lumenar";
  char* argv[] = {name, nullptr};
  qt::QtApplication gui(argc, argv);
  forms::ScriptedDialogs dialogs;
  forms::Application application(dialogs);
  qt::Renderer windows(gui, application);
  Program program(application);
  core::Session& s = program.session();

  ASSERT_EQ(application.mainForm(), s.Formlogin);
  EXPECT_EQ(application.title(), "Lumenar");
  EXPECT_TRUE(program.conexao().TVKTAB.connected());
  // The start pays for the login window and what it reaches (the user's
  // rights, the terminals' editor) only; the rest comes with the menu.
  std::vector<std::string> atStart;
  for (const forms::Form* f : application.forms()) atStart.push_back(f->name());
  EXPECT_EQ(atStart, (std::vector<std::string>{"TFormlogin", "Tfrmfuncoes", "TFormmotivo"}));
  EXPECT_FALSE(s.menu1);
  s.Formlogin->show();
  fs::path loginPng = test::scratchDir() / "startup-login.png";
  windows.savePng(*s.Formlogin, loginPng.string());

  test_app::logIn(*s.Formlogin, "01-Vendas", "1 - Administrador", "admin", test_app::kDemoCompany);
  EXPECT_NO_THROW(dialogs.verifyAllConsumed());
  ASSERT_TRUE(s.menu1->visible()) << "the menu comes up after the login";
  EXPECT_EQ(s.state.authenticatedUserCode, 1);
  // The invoice register and the paper prints are installed by the time the
  // menu is up.
  EXPECT_TRUE(s.menuWindows.arqnotas);
  EXPECT_TRUE(s.invoiceWindows.printPaperInvoice);
  EXPECT_TRUE(s.invoiceWindows.printRentalInvoice);
  EXPECT_TRUE(s.invoiceWindows.printCorrectionLetter);
  for (const char* name : {"Tmenu1", "TFormvenda", "TFormbalcao", "TFormcaixa", "TFrmpendentes", "TFormdoc"})
    EXPECT_TRUE(application.findForm(name)) << name;
  const std::size_t built = application.forms().size();
  s.showMenu();
  EXPECT_EQ(application.forms().size(), built) << "the menu opened again builds no window anew";
  fs::path menuPng = test::scratchDir() / "startup-menu.png";
  windows.savePng(*s.menu1, menuPng.string());

  // "Produtos" on the menu: a products window of its own, searching the demo shop.
  int listed = 0;
  application.setModalHandler("TFormproduto", [&](forms::Form& products) {
    auto* search = dynamic_cast<forms::Edit*>(products.findControl("editpesquisa"));
    ASSERT_TRUE(search);
    ASSERT_TRUE(search->userType("a"));
    ASSERT_TRUE(products.findControl("btnpesquisar")->userClick());
    const std::vector<std::int64_t> codes = s.products.listedCodes();
    listed = static_cast<int>(codes.size());
    products.close();
  });
  ASSERT_TRUE(s.menu1->btp7.userClick());
  EXPECT_EQ(listed, 11) << "every demo product";
  EXPECT_NO_THROW(dialogs.verifyAllConsumed());

  // "Preços" (F7): the price consultation, whose F4 starts a sale in the sales window.
  std::int64_t quote = 0;
  application.setModalHandler("TFormvenda", [&](forms::Form& venda) {
    quote = s.conexao.orcamento.fieldByName("CODIGO").asInt64();
    venda.close();
  });
  application.setModalHandler("TFormpreco", [&](forms::Form& prices) {
    ASSERT_TRUE(prices.findControl("btconsulta")->userClick());
    ASSERT_TRUE(prices.userKeyDown(forms::VK_F4));
    prices.close();
  });
  ASSERT_TRUE(s.menu1->userKeyDown(forms::VK_F7));
  ASSERT_GT(quote, 0);
  EXPECT_EQ(db::toInt64(db::selectValue(s.conexao.IB_TVKTAB, "select count(*) from itensorca where orcamento=:c",
                                        {{"c", quote}})),
            1);
  // "Receber" on the menu: the receivables window lists the demo shop's titles.
  int titles = 0;
  application.setModalHandler("TFormctarec", [&](forms::Form& receivables) {
    auto* search = dynamic_cast<forms::Edit*>(receivables.findControl("editpesquisa"));
    ASSERT_TRUE(search);
    ASSERT_TRUE(search->userType("horizonte"));
    ASSERT_TRUE(receivables.findControl("btnpesq")->userClick());
    auto* list = dynamic_cast<forms::DBGrid*>(receivables.findControl("dbreceber"));
    ASSERT_TRUE(list);
    titles = list->rowCount();
    receivables.close();
  });
  ASSERT_TRUE(s.menu1->btp3.userClick());
  EXPECT_EQ(titles, 5) << "the demo sale in three instalments and the cash demo's two titles";
  EXPECT_NO_THROW(dialogs.verifyAllConsumed());

  // The code-table window on the terminal list, as the tables hub opens it.
  s.state.vtipomotivo = "Ter";
  s.Formmotivo->setCaption("Cadastros de Terminais");
  s.Formmotivo->show();
  EXPECT_EQ(s.conexao.cancelamotivo.recordCount(), 2) << "01-Vendas and 02-Caixa";
  fs::path motivoPng = test::scratchDir() / "startup-motivo.png";
  windows.savePng(*s.Formmotivo, motivoPng.string());

  // Every window opened from the menu stands under its upper buttons.
  auto staff = forms::newForm<core::TFormcolabora>(s);
  for (forms::Form* w : std::initializer_list<forms::Form*>{s.Formmotivo, s.FrmCI, staff.get()}) {
    SCOPED_TRACE(w->name());
    w->show();
    EXPECT_EQ(w->left(), s.menu1->left() + s.menu1->botoesg.left() + 18);
    EXPECT_EQ(w->top(), 190);
    EXPECT_EQ(w->width(), 800);
    EXPECT_EQ(w->height(), 415);
    w->hide();
  }
  EXPECT_EQ(s.menu1->position(), forms::FormPosition::ScreenCenter);

  for (const fs::path& p : {loginPng, menuPng, motivoPng}) {
    QImage img(QString::fromStdString(p.string()));
    ASSERT_FALSE(img.isNull()) << p;
    EXPECT_GT(img.width(), 300) << p;
    EXPECT_GT(img.height(), 200) << p;
    EXPECT_GT(inkPixels(img), 500) << p << " looks blank";
  }
}

}  // namespace
}  // namespace lumenar::app
