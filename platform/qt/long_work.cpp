// Long work before the windows serve: it runs on a thread of its own so the
// screen keeps painting, and a small box says what it is doing once it has
// lasted half a second (a quick start shows nothing).
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "platform/qt/convert.h"
#include "platform/qt/qt_dialogs.h"

namespace lumenar::qt {

void QtDialogs::runLongWork(std::string_view caption, const std::function<void(const Stage&)>& work) {
  constexpr int kShowAfterMs = 500;
  std::mutex guard;
  std::string stage;
  std::exception_ptr failure;
  QEventLoop loop;
  std::thread worker([&] {
    try {
      work([&](std::string_view now) {
        const std::lock_guard lock(guard);
        stage = now;
      });
    } catch (...) {
      failure = std::current_exception();
    }
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  QLabel box;
  box.setWindowTitle(toQString(std::string(caption)));
  box.setMargin(24);
  box.setMinimumWidth(420);
  QElapsedTimer clock;
  clock.start();
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &box, [&] {
    if (clock.elapsed() < kShowAfterMs) return;
    std::string now;
    {
      const std::lock_guard lock(guard);
      now = stage;
    }
    box.setText(toQString(std::string(caption) + (now.empty() ? "" : ":\n" + now) + "..."));
    if (!box.isVisible()) box.show();
  });
  poll.start(100);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  worker.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace lumenar::qt
