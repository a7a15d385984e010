// The system asks a running program to stop (SIGTERM, as a shutdown or a
// task manager sends it), with a user logged in: the run ends with status 0
// within a moment, the terminal it marked freed, also while a question box
// is open.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <cstdlib>

#include "app/startup.h"
#include "core/data/conexao.h"
#include "core/login/formlogin.h"
#include "core/menu/menu.h"
#include "core/session.h"
#include "core/state.h"
#include "platform/base/stop_signals.h"
#include "platform/db/database.h"
#include "platform/db/engine_signals.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/qt/qt_application.h"
#include "tests/app/program_fixture.h"
#include "tests/support/test_db.h"

namespace lumenar::app {
namespace {

class SignalTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    test::prepareTestEnvironment();  // before the engine starts
    stop::installSignalHandlers();
    db::keepConnectionsOnSignal(stop::request);
    static int argc = 1;
    static char name[] = "lumenar";
    static char* argv[] = {name, nullptr};
    if (!gui_) gui_ = new qt::QtApplication(argc, argv);
  }

  void SetUp() override { test_app::prepareDemoRun(file); }

  // Logs the demo administrator in on 01-Vendas.
  void logIn(core::Session& s) {
    s.Formlogin->show();
    QApplication::processEvents();  // the window system's activation of the login, before the menu comes
    test_app::logIn(*s.Formlogin, "01-Vendas", "1 - Administrador", "admin", test_app::kDemoCompany);
    ASSERT_TRUE(s.menu1->visible());
    QApplication::processEvents();
    ASSERT_EQ(mark(), s.state.workstationId);
  }
  // The terminal's mark as another workstation reads it.
  std::string mark() {
    db::Database other;
    other.setDatabaseName(file.path());
    other.open();
    return db::toText(db::selectValue(other.defaultTransaction(),
                                      "select nregpc from cancelamotivo where nome = '01-Vendas' and tipo = 'Ter'"));
  }
  static void sigtermIn(int ms) {
    QTimer::singleShot(ms, [] { ::kill(::getpid(), SIGTERM); });
  }

  static inline qt::QtApplication* gui_ = nullptr;
  test::TestDatabase file;
};

TEST_F(SignalTest, SigtermEndsTheRunWithStatusZeroAndTheTerminalFreed) {
  forms::Application application(gui_->dialogs());
  qt::Renderer windows(*gui_, application);
  Program program(application);
  logIn(program.session());

  sigtermIn(100);
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(windows.run(), 0);
  EXPECT_LT(clock.elapsed(), 60000) << "ends on the signal instead of hanging";
  EXPECT_EQ(mark(), "") << "freed and committed before the end";
  EXPECT_TRUE(program.conexao().TVKTAB.connected()) << "the engine did not shut the connection down by itself";
}

TEST_F(SignalTest, SigtermWhileAQuestionIsOpenClosesItAndEndsTheRun) {
  forms::Application application(gui_->dialogs());
  qt::Renderer windows(*gui_, application);
  Program program(application);
  logIn(program.session());

  // The signal comes once the question is up, whatever the computer's speed.
  bool questionShown = false;
  QTimer::singleShot(50, [&] {
    questionShown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ::kill(::getpid(), SIGTERM);
  });
  QElapsedTimer clock;
  clock.start();
  // Closing the login window with the session open asks first; the signal comes while it asks.
  program.session().Formlogin->userClose();
  EXPECT_EQ(windows.run(), 0);
  EXPECT_LT(clock.elapsed(), 60000) << "ends on the signal instead of hanging";
  EXPECT_TRUE(questionShown);
  EXPECT_EQ(mark(), "");
  EXPECT_TRUE(application.terminated());
}

}  // namespace
}  // namespace lumenar::app
