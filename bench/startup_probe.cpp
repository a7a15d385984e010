// The program's start as `lumenar --demo` makes it, up to its login window on
// the screen: prints the monotonic clock's reading (ns) at that moment, the
// processor time spent until then (us, every thread, user and system) and
// the demo database's file, then closes the window and ends as the program does.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>

#include "app/startup.h"
#include "platform/db/database.h"
#include "platform/forms/application.h"
#include "platform/qt/qt_application.h"

namespace {

bool windowShown() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace lumenar;
  try {
    app::loadSettings();
    const std::string database = app::prepareDemo();
    qt::QtApplication gui(argc, argv);
    forms::Application application(gui.dialogs());
    qt::Renderer windows(gui, application);
    app::Program program(application);
    std::function<void()> watch = [&] {
      if (!windowShown()) {
        QTimer::singleShot(0, watch);
        return;
      }
      const auto now = std::chrono::steady_clock::now().time_since_epoch();
      rusage used{};
      ::getrusage(RUSAGE_SELF, &used);
      const long long cpu = (used.ru_utime.tv_sec + used.ru_stime.tv_sec) * 1000000LL + used.ru_utime.tv_usec +
                            used.ru_stime.tv_usec;
      std::printf("%lld\n%lld\n%s\n", static_cast<long long>(std::chrono::nanoseconds(now).count()), cpu,
                  db::Database::resolveName(database).c_str());
      std::fflush(stdout);
      QApplication::exit(0);
    };
    QTimer::singleShot(0, watch);
    return windows.run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
