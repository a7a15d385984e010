// The start after a program was killed while logged in: its terminal is still
// marked with this workstation, so the login asks "Usuário ativo..."; with
// "Sim" the menu comes up and stays, though the window manager hands the
// focus back to the login as the question's box closes, just before the menu
// shows (what openbox does). Each window reloads once per activation.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <functional>

#include "app/startup.h"
#include "core/login/formlogin.h"
#include "core/login/workstation.h"
#include "core/menu/menu.h"
#include "core/session.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/scripted_dialogs.h"
#include "platform/qt/qt_application.h"
#include "tests/app/program_fixture.h"
#include "tests/support/test_db.h"

namespace lumenar::app {
namespace {

constexpr const char* kInUse =
    "Usuário ativo, se continuar pode haver conflito na rede. Obs. Se o sistema foi fechado pelo gerenciador de "
    "tarefas do windows clique em SIM ou entre com outro usuário ?";

TEST(LoginAfterCrash, TheMenuComesUpThoughTheWindowManagerActivatesTheLoginBehindIt) {
  test::TestDatabase file;
  test_app::prepareDemoRun(file);
  {
    db::Database db;
    db.setDatabaseName(file.path());
    db.open();
    db::execute(db.defaultTransaction(), "update cancelamotivo set nregpc=:w where tipo='Ter' and nome='01-Vendas'",
                {{"w", core::workstationId()}});
    db.defaultTransaction().commit();
  }
  int argc = 1;
  char name[] = "lumenar";
  char* argv[] = {name, nullptr};
  qt::QtApplication gui(argc, argv);
  forms::ScriptedDialogs dialogs;
  forms::Application application(dialogs);
  qt::Renderer windows(gui, application);
  Program program(application);
  core::Session& s = program.session();
  program.buildWindows();  // the menu's activations are counted from its first show

  int loginActivations = 0, menuActivations = 0;
  // Hidden, the menu takes no activation: what stops the two windows should
  // they hand the focus to each other without end.
  const auto counted = [&](int& activations, std::function<void()> reload) {
    return [&activations, reload = std::move(reload), &s] {
      if (++activations >= 10) s.menu1->hide();
      if (reload) reload();
    };
  };
  s.Formlogin->OnActivate = counted(loginActivations, s.Formlogin->OnActivate);
  s.menu1->OnActivate = counted(menuActivations, s.menu1->OnActivate);
  s.Formlogin->show();
  QApplication::processEvents();
  ASSERT_EQ(loginActivations, 1);

  QWidget box;  // the question's box, active while it is answered
  box.show();
  box.activateWindow();
  QApplication::processEvents();
  const std::function<void()> showMenu = s.showMenu;
  s.showMenu = [&] {
    box.hide();
    windows.window(*s.Formlogin).activateWindow();  // the window manager's choice, not yet delivered
    showMenu();
  };
  dialogs.expectQuestion(kInUse, forms::DialogResult::Yes);
  test_app::logIn(*s.Formlogin, "01-Vendas", "1 - Administrador", "admin", test_app::kDemoCompany);
  QApplication::processEvents();
  EXPECT_NO_THROW(dialogs.verifyAllConsumed());
  EXPECT_TRUE(s.menu1->visible());
  EXPECT_EQ(application.activeForm(), s.menu1) << "back on the menu";
  EXPECT_LE(loginActivations, 2);
  EXPECT_LE(menuActivations, 2);
  EXPECT_EQ(s.state.authenticatedUserCode, 1);
}

}  // namespace
}  // namespace lumenar::app
