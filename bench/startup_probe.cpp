// The program's start as `lumenar --demo` makes it, measured at the first
// paint of its windows (a window that is visible but not yet painted shows
// the user nothing).
//   lumenar_startup_probe
//     ends as soon as the login window's first paint is done: the start is
//     timed from outside, launch to exit, as the reference's process is.
//   lumenar_startup_probe --menu <log file>
//     then logs in as the demo's administrator and prints, one per line, the
//     monotonic clock (ns) and the processor time of the process (us, every
//     thread) as the login is asked for and again when the menu's first
//     paint is done; the statements sent between the two go to the log file
//     (bench/replay_file.h), for the reference to replay.
// Both print the demo database's file last.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "app/startup.h"
#include "bench/replay_file.h"
#include "core/login/formlogin.h"
#include "core/menu/menu.h"
#include "core/session.h"
#include "platform/db/database.h"
#include "platform/db/statement_log.h"
#include "platform/forms/application.h"
#include "platform/qt/qt_application.h"

namespace {

struct Reading {
  long long clockNs = 0, cpuUs = 0;
};

Reading now() {
  rusage used{};
  ::getrusage(RUSAGE_SELF, &used);
  return {std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
              .count(),
          (used.ru_utime.tv_sec + used.ru_stime.tv_sec) * 1000000LL + used.ru_utime.tv_usec + used.ru_stime.tv_usec};
}

// Calls `painted` once, after the first paint of a window that `wanted`
// accepts is done: the paint of a window is one pass over its widgets, and
// a call queued from its first widget runs once that pass is over.
class FirstPaint : public QObject {
 public:
  FirstPaint(std::function<bool(QWidget*)> wanted, std::function<void()> painted)
      : wanted_(std::move(wanted)), painted_(std::move(painted)) {
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!seen_ && event->type() == QEvent::Paint) {
      auto* widget = qobject_cast<QWidget*>(watched);
      if (widget && wanted_(widget->window())) {
        seen_ = true;
        qApp->removeEventFilter(this);
        QTimer::singleShot(0, painted_);
      }
    }
    return false;
  }

 private:
  std::function<bool(QWidget*)> wanted_;
  std::function<void()> painted_;
  bool seen_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace lumenar;
  const bool menu = argc == 3 && std::strcmp(argv[1], "--menu") == 0;
  if (argc != 1 && !menu) {
    std::fprintf(stderr, "uso: %s [--menu <registro>]\n", argv[0]);
    return 2;
  }
  try {
    app::loadSettings();
    const std::string database = app::prepareDemo();
    int qtArgc = 1;
    qt::QtApplication gui(qtArgc, argv);
    forms::Application application(gui.dialogs());
    qt::Renderer windows(gui, application);
    app::Program program(application);
    core::Session& s = program.session();
    db::StatementLog log;
    std::optional<db::StatementLog::Scope> logging;
    std::optional<FirstPaint> menuPaint;
    const auto finish = [&] {
      std::printf("%s\n", db::Database::resolveName(database).c_str());
      std::fflush(stdout);
      QApplication::exit(0);
    };
    const auto logIn = [&] {
      core::TFormlogin& login = *s.Formlogin;
      menuPaint.emplace([&](QWidget* w) { return s.menu1 && w == &windows.window(*s.menu1); },
                        [&] {
                          const Reading painted = now();
                          logging.reset();
                          bench::writeStatementLog(log, argv[2]);
                          std::printf("%lld\n%lld\n", painted.clockNs, painted.cpuUs);
                          // The session ends as at a stop the system asks
                          // for: the terminal is free for the next start.
                          application.shutdown();
                          finish();
                        });
      const bool typed = login.vnterminallogin.userSetText("01-Vendas") &&
                         login.vnusuario.userSelectText("1 - Administrador") && login.vsenhausuario.setFocus() &&
                         login.vsenhausuario.userSetText("admin") &&
                         login.vempresa.userSelectText("Casa Bela Vista Materiais de Construção Ltda");
      if (!typed) throw std::runtime_error("a login control of the demo refused its value");
      const Reading asked = now();
      std::printf("%lld\n%lld\n", asked.clockNs, asked.cpuUs);
      logging.emplace(log);
      if (!login.btnok.userClick() || !s.menu1 || !s.menu1->visible())
        throw std::runtime_error("the demo's administrator did not reach the menu");
    };
    QWidget& loginWindow = windows.window(*s.Formlogin);
    FirstPaint loginPaint([&](QWidget* w) { return w == &loginWindow; },
                          [&] {
                            if (!menu) return finish();
                            try {
                              logIn();
                            } catch (const std::exception& e) {
                              std::fprintf(stderr, "%s\n", e.what());
                              QApplication::exit(1);
                            }
                          });
    return windows.run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
