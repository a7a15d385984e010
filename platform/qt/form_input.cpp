// The user's input on a window's widgets: keys, focus moves, the close box
// and activation, each turned into the model's user* calls.
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QWidget>

#include "platform/forms/application.h"
#include "platform/qt/binding.h"
#include "platform/qt/form_window.h"
#include "platform/qt/key_map.h"
#include "platform/qt/window_manager.h"

namespace lumenar::qt {
namespace {

// The character a key types: Backspace, Enter and Esc as their control
// characters, none while Ctrl or Alt is held.
char32_t typedChar(const QKeyEvent& e, const KeyStroke& k) {
  if (k.key == forms::VK_BACK) return 8;
  if (k.key == forms::VK_RETURN) return U'\r';
  if (k.key == forms::VK_ESCAPE) return 27;
  if (k.shift.ctrl || k.shift.alt || e.text().isEmpty()) return 0;
  char32_t c = e.text().toUcs4().value(0);
  return c >= 32 && c != 127 ? c : 0;
}

}  // namespace

void FormWindow::widgetFocused(Binding* b) {
  if (updating() || !b) return;
  forms::Control& c = b->control();
  if (form_.activeControl() == &c) return;
  forms::Application& app = application();
  if (c.canFocus() && app.acceptsInput(form_)) {
    QPointer<QObject> self(context_.get());
    userAction([&] { app.guarded([&] { c.setFocus(); }); });
    if (!self) return;
  }
  // An exit handler kept the focus where it was.
  if (form_.activeControl() != &c) syncFocus();
}

bool FormWindow::focusedStill(const QPointer<QObject>& alive, Binding* b) const {
  return alive && form_.visible() && form_.activeControl() == &b->control();
}

void FormWindow::keyPressHandlers(forms::Control& c, char32_t& ch) {
  application().guarded([&] {
    if (!c.acceptsInput()) {
      ch = 0;
      return;
    }
    if (form_.keyPreview() && form_.OnKeyPress) {
      form_.OnKeyPress(ch);
      if (!ch) return;
    }
    if (c.OnKeyPress) c.OnKeyPress(ch);
  });
}

void FormWindow::forwardTyped(QWidget& receiver, QKeyEvent& e, char32_t ch) {
  QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, e.modifiers(), QString::fromUcs4(&ch, 1));
  manager_.router().forward(receiver, typed);
}

bool FormWindow::keyPressed(Binding* b, QWidget& receiver, QKeyEvent& e) {
  KeyStroke k = keyStroke(e.key(), static_cast<int>(e.modifiers().toInt()));
  char32_t ch = typedChar(e, k);
  if (!k.key && !ch) return false;  // a modifier alone, or a key the windows do not know
  // The window's other widgets (its menu bar) handle their own keys, but for
  // Esc once no menu is open: a menu left with Esc keeps the keyboard on the
  // menu bar, which would swallow every later Esc, and the window's Esc
  // closes it as on any other window.
  if (!b && &receiver != root_ && &receiver != client_) {
    if (k.key != forms::VK_ESCAPE || QApplication::activePopupWidget() || !qobject_cast<QMenuBar*>(&receiver))
      return false;
    receiver.clearFocus();
  }
  forms::Application& app = application();
  if (!form_.visible() || !app.acceptsInput(form_)) return true;
  if (b && form_.activeControl() != &b->control()) {
    QPointer<QObject> self(context_.get());
    widgetFocused(b);
    if (!self || form_.activeControl() != &b->control()) return true;
  }
  KeyRole role = b ? b->keyRole(k, ch) : KeyRole::Model;
  if (role == KeyRole::Widget) return false;
  if (role == KeyRole::Model) {
    userAction([&] {
      if (k.key)
        form_.userPressKey(k.key, k.shift);
      else
        form_.userKeyPress(ch);
    });
    return true;
  }
  // The handlers below may close the form or move the focus: the widget
  // edits only if the key is still meant for it.
  QPointer<QObject> alive(b->context());
  if (k.key) userAction([&] { form_.userKeyDown(k.key, k.shift); });
  if (!focusedStill(alive, b)) return true;
  if (role == KeyRole::Native) return false;
  char32_t typed = ch;
  userAction([&] { keyPressHandlers(b->control(), typed); });
  if (!typed || !focusedStill(alive, b)) return true;
  if (typed == ch) return false;
  forwardTyped(receiver, e, typed);
  return true;
}

void FormWindow::closeRequested() {
  userAction([this] { form_.userClose(); });
}

void FormWindow::activated() {
  keepOnScreen();
  if (updating() || !form_.visible()) return;
  forms::Application& app = application();
  QPointer<QObject> alive(context_.get());
  activatedByWindowSystem_ = true;
  userAction([&] { app.guarded([&] { app.activateForm(form_); }); });
  if (alive) activatedByWindowSystem_ = false;
}

}  // namespace lumenar::qt
