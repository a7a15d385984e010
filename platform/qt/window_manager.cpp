#include "platform/qt/window_manager.h"

#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QSocketNotifier>
#include <iostream>

#include "platform/base/stop_signals.h"
#include "platform/forms/dialogs.h"

#include "platform/forms/form.h"
#include "platform/qt/convert.h"
#include "platform/qt/form_window.h"
#include "platform/qt/qt_dialogs.h"

namespace lumenar::qt {

namespace {
// Often enough for the windows' timers (tenths of a second and up), seldom
// enough to cost nothing when idle.
constexpr int kClockMs = 20;
}  // namespace

void reportError(forms::Application& app, const std::exception& e) noexcept {
  try {
    app.handleException(e);
  } catch (const std::exception& again) {
    std::cerr << "lumenar: " << e.what() << " (" << again.what() << ")\n";
  } catch (...) {
    std::cerr << "lumenar: " << e.what() << "\n";
  }
}

WindowManager::WindowManager(forms::Application& app) {
  app_.set(&app);
  app_->setModalHandler([this](forms::Form& f) { runModal(f); });
  // Boxes open over the active form, or over the modal form when the active
  // one is behind it (a modal form's OnShow runs before it is activated).
  setBoxOwner([this]() -> QWidget* {
    forms::Application* app = app_.get();
    if (!app) return nullptr;
    forms::Form* front = app->activeForm();
    forms::Form* modal = app->modalForm();
    if (modal && modal->visible() && (!front || !app->acceptsInput(*front))) front = modal;
    if (!front || !front->visible()) return nullptr;
    return &window(*front).root();
  });
  for (forms::Form* f : app_->forms()) window(*f);
  applyTitle();
  elapsed_.start();
  clock_.setInterval(kClockMs);
  QObject::connect(&clock_, &QTimer::timeout, &router_, [this] { tick(); });
  clock_.start();
  if (stop::wakeFd() >= 0) {
    stopNotifier_ = std::make_unique<QSocketNotifier>(stop::wakeFd(), QSocketNotifier::Read);
    QObject::connect(stopNotifier_.get(), &QSocketNotifier::activated, &router_, [this] { stopRequested(); });
  }
}

WindowManager::~WindowManager() {
  clock_.stop();
  setBoxOwner(nullptr);
  if (forms::Application* app = app_.get()) app->setModalHandler(nullptr);
  windows_.clear();
  // The windows hand their widgets to deleteLater (one may be running a signal
  // of its own); no event loop runs after this, so they are deleted now.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

FormWindow& WindowManager::window(forms::Form& f) {
  auto it = windows_.find(&f);
  if (it == windows_.end()) it = windows_.emplace(&f, std::make_unique<FormWindow>(*this, f)).first;
  return *it->second;
}

FormWindow* WindowManager::existingWindow(const forms::Form* f) const {
  auto it = windows_.find(f);
  return it == windows_.end() ? nullptr : it->second.get();
}

void WindowManager::formCreated(forms::Form& f) { window(f); }

void WindowManager::formDestroyed(forms::Form& f) { windows_.erase(&f); }

// The application's name, not its display name: the desktop would append a
// display name to every window's title (" — Lumenar" after the menu's
// scrolling banner).
void WindowManager::applyTitle() { QCoreApplication::setApplicationName(toQString(app_->title())); }

int WindowManager::run() {
  forms::Form* main = app_->mainForm();
  if (!main) return 0;
  applyTitle();
  if (!main->visible()) {
    try {
      app_->guarded([main] { main->show(); });
    } catch (const std::exception& e) {
      reportError(*app_, e);
    }
  }
  if (app_->terminated() || !app_->mainForm() || !app_->mainForm()->visible()) return 0;
  QEventLoop loop;
  mainLoop_ = &loop;
  loop.exec();
  mainLoop_ = nullptr;
  return 0;
}

void WindowManager::runModal(forms::Form& f) {
  QEventLoop loop;
  modalLoops_.push_back({&f, &loop});
  while (f.modalResult() == forms::ModalResult::None && !app_->terminated()) loop.exec();
  std::erase_if(modalLoops_, [&](const ModalLoop& m) { return m.loop == &loop; });
}

void WindowManager::modalChanged(forms::Form& f) {
  if (f.modalResult() == forms::ModalResult::None) return;
  for (const ModalLoop& m : modalLoops_)
    if (m.form == &f) m.loop->quit();
}

void WindowManager::checkTerminated() {
  if (mainLoop_ && !app_->mainForm()) mainLoop_->quit();
  if (!app_->terminated()) return;
  // Modal shows end with Cancel, so the code that opened them goes on and returns.
  for (const ModalLoop& m : modalLoops_) {
    if (m.form->modalResult() == forms::ModalResult::None) m.form->setModalResult(forms::ModalResult::Cancel);
    m.loop->quit();
  }
  if (mainLoop_) mainLoop_->quit();
}

// The boxes on screen answer as their Esc key would and no other comes up;
// the model ends its own modal shows when the application terminates, so no
// form's window is closed behind its back.
void WindowManager::stopRequested() {
  char drained[64];
  ssize_t wakeUps = 0;
  for (ssize_t n; (n = ::read(stop::wakeFd(), drained, sizeof drained)) > 0;) wakeUps += n;
  if (wakeUps == 0) return;  // another watcher of the same stop took it
  app_->dialogs().silence();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QDialog*>(w); box && box->isVisible()) box->reject();
  app_->shutdown();
  checkTerminated();
}

void WindowManager::tick() {
  qint64 now = elapsed_.elapsed();
  qint64 step = now - lastTick_;
  lastTick_ = now;
  try {
    if (step > 0) app_->advanceTime(step);
    app_->processMessages();
  } catch (const std::exception& e) {
    reportError(*app_, e);
  }
  checkTerminated();
}

}  // namespace lumenar::qt
