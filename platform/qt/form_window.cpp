/*
 * Mirrors one form into a live Qt window. The widgets are built when the window is first needed;
 * after that, changes announced by the model arrive in changed(), which passes them to the form's
 * own handling, to a control's binding or to the menu. Writes into widgets run under Updating, so
 * updating() tells them apart from the user's input. Work that must wait goes through zero timers
 * bound to context_, which are dropped when the window goes, and a pending flag keeps each kind to
 * one waiting run.
 */
#include "platform/qt/form_window.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include "platform/forms/application.h"
#include "platform/forms/menu.h"
#include "platform/qt/binding.h"
#include "platform/qt/convert.h"
#include "platform/qt/menu_bar.h"
#include "platform/qt/title_bar.h"
#include "platform/qt/widgets.h"
#include "platform/qt/window_manager.h"

namespace lumenar::qt {
namespace {

using forms::Change;

Qt::WindowFlags windowFlags(forms::BorderStyle b) {
  switch (b) {
    case forms::BorderStyle::Dialog:
      return Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    case forms::BorderStyle::Single:
      return Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
             Qt::WindowCloseButtonHint;
    case forms::BorderStyle::None:
      return Qt::Window | Qt::FramelessWindowHint;
    case forms::BorderStyle::ToolWindow:
      return Qt::Tool;
    default:
      return Qt::Window;
  }
}

void bringToFront(QWidget& w) {
  // The offscreen platform of tests and screenshots has no stacking order.
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) w.raise();
  w.activateWindow();
}

}  // namespace

// Following starts first, so changes made while the window is being shown already arrive here. A
// form that is visible by now is shown at once; any other stays without widgets until root() is
// called.
FormWindow::FormWindow(WindowManager& manager, forms::Form& form)
    : manager_(manager), form_(form), context_(std::make_unique<QObject>()) {
  following_.set(&form_);
  if (form_.visible()) showWindow();
}

// The order matters: the model is let go first so no change reaches a window half taken down, and
// bindings and menu go while their widgets still exist. The root is deleted later because this may
// run inside one of its own events.
FormWindow::~FormWindow() {
  following_.set(nullptr);
  bindings_.clear();
  menu_.reset();
  unregisterWidget(client_);
  unregisterWidget(root_);
  if (root_) {
    root_->hide();
    root_->deleteLater();
  }
}

QWidget& FormWindow::root() {
  if (!root_) build();
  return *root_;
}

// Null for a component without a binding, and for a null pointer, so callers can pass the active
// control unchecked.
Binding* FormWindow::binding(const forms::Component* c) const {
  auto it = bindings_.find(c);
  return it == bindings_.end() ? nullptr : it->second.get();
}

void FormWindow::registerWidget(QWidget* w, Binding* b) { manager_.router().add(w, this, b); }

void FormWindow::unregisterWidget(QWidget* w) {
  if (w) manager_.router().remove(w);
}

void FormWindow::build() {
  Updating updating(*this);
  // Holds back relayout() until every binding exists; it must be cleared before layoutTree(),
  // which would otherwise place nothing.
  building_ = true;
  border_ = form_.borderStyle();
  root_ = new QWidget(nullptr, windowFlags(border_));
  root_->setObjectName(toQString(form_.name()));
  registerWidget(root_, nullptr);
  client_ = new QWidget(root_);
  registerWidget(client_, nullptr);
  for (forms::Component* c : form_.components())
    if (auto* m = dynamic_cast<forms::MainMenu*>(c)) {
      menu_ = std::make_unique<MenuBar>(*this, *m);
      break;
    }
  buildChildren(form_, client_);
  syncTitle();
  syncFormAppearance();
  client_->setEnabled(form_.enabled());
  building_ = false;
  sizeWindow();
  layoutTree(form_);
}

void FormWindow::buildChildren(forms::Control& parent, QWidget* area) {
  for (forms::Control* c : parent.children()) {
    auto it = bindings_.find(c);
    bool made = it == bindings_.end();
    if (made) {
      std::unique_ptr<Binding> b = makeBinding(*this, *c, area);
      // A control without a binding is skipped with its whole subtree, and tried again on the next
      // pass.
      if (!b) continue;
      it = bindings_.emplace(c, std::move(b)).first;
    }
    // Taken before the recursion, which may insert into bindings_: a rehash invalidates the
    // iterator but not the binding it led to.
    Binding& b = *it->second;
    buildChildren(*c, b.childArea());
    if (made) b.syncAll();
  }
}

// Controls created after the window was built: their constructors announce
// them before they are complete, so they are built a moment later.
void FormWindow::scheduleBuildMissing() {
  if (!root_ || buildPending_) return;
  buildPending_ = true;
  QTimer::singleShot(0, context_.get(), [this] {
    userAction([this] {
      // grab() may have built the controls before the timer fired; the cleared flag then makes
      // this a no-op.
      if (buildPending_) buildMissing();
    });
  });
}

void FormWindow::buildMissing() {
  buildPending_ = false;
  {
    Updating updating(*this);
    building_ = true;
    buildChildren(form_, client_);
    building_ = false;
  }
  layoutTree(form_);
  syncFocus();
}

void FormWindow::changed(forms::Component& c, Change what) {
  if (&c == &form_) {
    formChanged(what);
    return;
  }
  if (!root_) return;
  if (what == Change::Destroyed) {  // only the address is meaningful now
    // The map is keyed by address, so the entry has to go before a new control can be allocated at
    // the same place and be taken for this one.
    bindings_.erase(&c);
    if (menu_) menu_->forget(&c);
    return;
  }
  if (Binding* b = binding(&c)) {
    if (what == Change::Children) {
      scheduleBuildMissing();
      return;
    }
    Updating updating(*this);
    b->sync(what);
    return;
  }
  if (menu_) menu_->changed(c, what);
}

void FormWindow::formChanged(Change what) {
  switch (what) {
    case Change::Visible:
      if (form_.visible()) {
        showWindow();
      } else if (root_) {
        Updating updating(*this);
        root_->hide();
      }
      break;
    case Change::Text:
      syncTitle();
      break;
    case Change::Active:
      if (form_.active() && root_ && root_->isVisible() && !activatedByWindowSystem_) bringToFront(*root_);
      break;
    case Change::Modal:
      manager_.modalChanged(form_);
      break;
    case Change::Focus:
      syncFocus();
      break;
    case Change::Bounds:  // size, place or state set by code
      if (!root_) break;
      // A move alone leaves the size as it is: with sizedTo_ at 400x300 and the form still
      // 400x300, only positionWindow() acts.
      if (clientSize() != sizedTo_) sizeWindow();
      if (!root_->isVisible()) {
        // A hidden window is placed by the next showWindow() instead.
        positioned_ = false;
        break;
      }
      positionWindow();
      showInState();
      break;
    case Change::Enabled:
      if (client_) client_->setEnabled(form_.enabled());
      break;
    case Change::Appearance:
      syncFormAppearance();
      break;
    case Change::Children:
      scheduleBuildMissing();
      break;
    default:
      break;
  }
}

void FormWindow::showWindow() {
  QWidget& w = root();
  manager_.applyTitle();
  syncTitle();
  // Modality and window flags take effect only on a hidden window, so both are settled here,
  // before showing. A window already visible just gets its title, focus and, if active, the front.
  if (!w.isVisible()) {
    Updating updating(*this);
    syncFormAppearance();
    // A form shown while a modal form is up must take input too.
    w.setWindowModality(application().modalForm() ? Qt::ApplicationModal : Qt::NonModal);
    if (!positioned_) positionWindow();
    showInState();
  }
  syncFocus();
  if (form_.active()) bringToFront(w);
}

void FormWindow::showInState() {
  switch (form_.windowState()) {
    case forms::WindowState::Maximized:
      root_->showMaximized();
      break;
    case forms::WindowState::Minimized:
      root_->showMinimized();
      break;
    default:
      root_->showNormal();
      break;
  }
}

void FormWindow::syncTitle() {
  if (!root_) return;
  const std::string& caption = form_.caption();
  root_->setWindowTitle(toQString(caption.empty() ? application().title() : caption));
  // A longer title set once the window was sized widens it.
  if (!building_ && form_.windowState() == forms::WindowState::Normal && titleBarWidth(*root_) > root_->width())
    sizeWindow();
}

void FormWindow::syncFormAppearance() {
  if (!root_) return;
  applyBackground(*client_, form_.color(), QPalette::Window, true);
  // Changing the flags of a top-level widget hides it, so a new border style waits in the form
  // until the window is next shown.
  if (border_ != form_.borderStyle() && !root_->isVisible()) {
    border_ = form_.borderStyle();
    root_->setWindowFlags(windowFlags(border_));
  }
}

// The model announces a new focus before the control's OnEnter ran, so what
// entering does to the widget (selecting an edit's text) comes after the user
// action that moved it, or a moment later when code moved it.
void FormWindow::syncFocus() {
  if (!root_) return;
  Binding* b = binding(form_.activeControl());
  if (!b || !b->widget()) return;
  Updating updating(*this);
  b->widget()->setFocus(Qt::OtherFocusReason);
  // Several focus moves before the timer fires lead to one showEntered(), for the control active
  // by then.
  if (enterPending_) return;
  enterPending_ = true;
  QTimer::singleShot(0, context_.get(), [this] { showEntered(); });
}

void FormWindow::showEntered() {
  // Reached from both the timer and userAction(); whichever comes first clears the flag and the
  // other does nothing.
  if (!enterPending_) return;
  enterPending_ = false;
  Binding* b = binding(form_.activeControl());
  if (!b || !b->widget()) return;
  Updating updating(*this);
  b->focused();
}

void FormWindow::userAction(const std::function<void()>& action) {
  // The action may destroy this window; only locals are used after it.
  WindowManager& manager = manager_;
  forms::Application& app = application();
  // context_ dies with the window, so this pointer turns null if the action destroyed it.
  QPointer<QObject> alive(context_.get());
  try {
    action();
  } catch (const std::exception& e) {
    reportError(app, e);
  }
  if (alive) showEntered();
  manager.checkTerminated();
}

QPixmap FormWindow::grab() {
  QWidget& w = root();
  // Controls still waiting for their timer would be absent from the picture.
  if (buildPending_) buildMissing();
  if (!w.isVisible()) sizeWindow();
  // Hidden widgets get no resize events until shown, so the layout is run by hand.
  layoutTree(form_);
  return w.grab();
}

}  // namespace lumenar::qt
