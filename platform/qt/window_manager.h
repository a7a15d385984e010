#pragma once
// Everything the toolkit does for one application object: a window per form
// (made as forms are created, dropped as they are destroyed), the modal
// handler (a nested event loop that ends when the modal form has its
// result), the clock (a real timer that advances the application's time and
// runs its posted calls, also while a modal form or message box is up) and
// the end of the program when the application terminates.
#include <QElapsedTimer>
#include <QMargins>
#include <QTimer>
#include <exception>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/forms/application.h"
#include "platform/qt/event_router.h"

class QEventLoop;
class QSocketNotifier;

namespace lumenar::qt {

class FormWindow;

class WindowManager : public forms::ApplicationObserver {
 public:
  explicit WindowManager(forms::Application& app);
  ~WindowManager() override;
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  forms::Application& application() const { return *app_; }
  EventRouter& router() { return router_; }
  FormWindow& window(forms::Form& f);
  FormWindow* existingWindow(const forms::Form* f) const;

  // Shows the main form and runs until the application terminates.
  int run();
  void applyTitle();
  // A form's modal state or result changed.
  void modalChanged(forms::Form& f);
  // Ends the event loops once the application terminated.
  void checkTerminated();

  // The frame the desktop draws around a window, as last seen on one shown;
  // a title bar and thin borders until then.
  QMargins frameMargins() const { return frameMargins_; }
  void setFrameMargins(QMargins m) { frameMargins_ = m; }

  void formCreated(forms::Form& f) override;
  void formDestroyed(forms::Form& f) override;

 private:
  struct ModalLoop {
    forms::Form* form;
    QEventLoop* loop;
  };
  void runModal(forms::Form& f);
  void tick();
  // The system asked the program to stop (stop_signals.h).
  void stopRequested();

  Subscription<forms::Application, forms::ApplicationObserver> app_{this};
  EventRouter router_;
  std::unordered_map<const forms::Form*, std::unique_ptr<FormWindow>> windows_;
  std::vector<ModalLoop> modalLoops_;
  QEventLoop* mainLoop_ = nullptr;
  QTimer clock_;
  QElapsedTimer elapsed_;
  qint64 lastTick_ = 0;
  std::unique_ptr<QSocketNotifier> stopNotifier_;
  QMargins frameMargins_{4, 28, 4, 4};
};

// An error no handler caught, shown in the application's error box (or
// written to the standard error when the box itself fails).
void reportError(forms::Application& app, const std::exception& e) noexcept;

}  // namespace lumenar::qt
