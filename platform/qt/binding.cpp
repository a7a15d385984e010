/*
 * Keeps a widget and its control in step in both directions. The constructor registers the widget
 * with the window and the destructor removes it. sync() carries one property from model to widget
 * and handles a few common ones; derived bindings override it for their own. User input goes
 * through fromUser(), which applies the action and then reads back through syncAfterUser().
 */
#include "platform/qt/binding.h"

#include "platform/qt/convert.h"
#include "platform/qt/form_window.h"

namespace lumenar::qt {

using forms::Change;

Binding::Binding(FormWindow& window, forms::Control& control, QWidget* widget)
    : window_(window), control_(control), widget_(widget), registered_(widget) {
  widget->setObjectName(toQString(control.name()));
  window_.registerWidget(widget, this);
}

Binding::~Binding() {
  // Uses the stored key because widget_ turns null once the widget has been destroyed.
  window_.unregisterWidget(registered_);
  if (!widget_) return;
  // Later: the widget may be the one whose signal is running now.
  widget_->hide();
  widget_->deleteLater();
}

QRect Binding::dockArea() const { return childArea()->contentsRect(); }

void Binding::syncAll() {
  FormWindow::Updating updating(window_);
  // Items come before ItemIndex, so a radio group has rebuilt its buttons when the index is
  // applied.
  for (Change c : {Change::Appearance, Change::ReadOnly, Change::Items, Change::Content, Change::Text,
                   Change::ItemIndex, Change::Checked, Change::Value, Change::Picture, Change::ActivePage,
                   Change::CurrentRow, Change::Selection, Change::Enabled, Change::Visible})
    sync(c);
}

void Binding::sync(Change what) {
  switch (what) {
    case Change::Visible:
      widget_->setVisible(control_.visible());
      // Showing or hiding a docked control changes the space left to its siblings.
      window_.relayout(*control_.parent());
      break;
    case Change::Enabled:
      widget_->setEnabled(control_.enabled());
      break;
    case Change::Appearance:
      applyFont(*widget_, control_.font(), textRole());
      if (backgroundRole() != QPalette::NoRole)
        applyBackground(*widget_, control_.color(), backgroundRole(), backgroundRole() == QPalette::Window);
      widget_->setToolTip(toQString(control_.hint()));
      break;
    case Change::Bounds:
      window_.relayout(*control_.parent());
      break;
    default:
      break;
  }
}

void Binding::syncAfterUser() {
  FormWindow::Updating updating(window_);
  for (Change c : {Change::Text, Change::ItemIndex, Change::Checked, Change::Value, Change::ActivePage,
                   Change::CurrentRow, Change::Selection})
    sync(c);
}

KeyRole Binding::keyRole(const KeyStroke&, char32_t) const { return KeyRole::Model; }

void Binding::fromUser(const std::function<void()>& action) {
  if (window_.updating()) return;
  // The action may destroy this binding. context_ dies with it, which clears the pointer, and the
  // read-back is then skipped.
  QPointer<QObject> alive(&context_);
  window_.userAction(action);
  if (alive) window_.userAction([this] { syncAfterUser(); });
}

bool typesInText(const KeyStroke& key, char32_t ch) {
  if (key.shift.ctrl || key.shift.alt) return false;
  // Control characters lie below 32, so Backspace needs its own test by key.
  return ch >= 32 || key.key == forms::VK_BACK;
}

bool editingKey(const KeyStroke& key) {
  using namespace forms;
  if (key.shift.ctrl && !key.shift.alt)
    return key.key == 'A' || key.key == 'C' || key.key == 'V' || key.key == 'X' || key.key == 'Z' || key.key == 'Y' ||
           key.key == VK_LEFT || key.key == VK_RIGHT || key.key == VK_INSERT || key.key == VK_HOME || key.key == VK_END;
  // Ctrl and Alt held together also end here, so that pair is never an editing key.
  if (key.shift.alt) return false;
  return key.key == VK_LEFT || key.key == VK_RIGHT || key.key == VK_HOME || key.key == VK_END || key.key == VK_DELETE ||
         key.key == VK_INSERT;
}

}  // namespace lumenar::qt
