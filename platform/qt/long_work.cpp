// Long work before the windows serve: it runs on a thread of its own, and
// once it has lasted half a second a small box says what it is doing, the
// screen painting meanwhile. Work that ends sooner processes no event at all,
// so a quick start behaves as if the work had run on the calling thread.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/qt/convert.h"
#include "platform/qt/qt_dialogs.h"

namespace lumenar::qt {

void QtDialogs::runLongWork(std::string_view caption, const std::function<void(const Stage&)>& work) {
  constexpr int kShowAfterMs = 500;
  std::mutex guard;
  std::condition_variable ended;
  bool done = false;
  std::string stage;
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      work([&](std::string_view now) {
        const std::lock_guard lock(guard);
        stage = now;
      });
    } catch (...) {
      failure = std::current_exception();
    }
    const std::lock_guard lock(guard);
    done = true;
    ended.notify_one();
  });
  QElapsedTimer clock;
  clock.start();
  std::unique_ptr<QLabel> box;
  std::unique_lock lock(guard);
  while (!done) {
    ended.wait_for(lock, std::chrono::milliseconds(box ? 100 : kShowAfterMs));
    if (done || clock.elapsed() < kShowAfterMs) continue;
    const std::string text = std::string(caption) + (stage.empty() ? "" : ":\n" + stage) + "...";
    lock.unlock();
    if (!box) {
      box = std::make_unique<QLabel>();
      box->setWindowTitle(toQString(std::string(caption)));
      box->setMargin(24);
      box->setMinimumWidth(420);
    }
    box->setText(toQString(text));
    if (!box->isVisible()) box->show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    lock.lock();
  }
  lock.unlock();
  worker.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace lumenar::qt
