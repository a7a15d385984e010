/*
 * Clicks, Enter and Space end in click(), while a linked action overwrites the button's caption,
 * enabled state, visibility and hint through actionChanged().
 */
#include "platform/forms/button.h"

#include "platform/forms/form.h"

namespace lumenar::forms {

Button::Button(Control& parent, std::string name) : Control(parent, std::move(name)) {
  setFocusable(true);
  setTabStop(true);
}

Button::~Button() = default;

void Button::setAction(Action* a) {
  action_.set(a);
  // Unlinking with null keeps the values last copied from the action.
  if (a) actionChanged(*a);
}

void Button::actionChanged(const Action& a) {
  setCaption(a.caption());
  setEnabled(a.enabled());
  setVisible(a.visible());
  setHint(a.hint());
}

void Button::click() {
  // Set before the handler runs, so the handler can still change the form's result.
  if (modalResult_ != ModalResult::None) form().setModalResult(modalResult_);
  if (OnClick)
    OnClick();
  else if (action_)
    action_->execute();
}

void Button::handleKey(KeyCode& key, ShiftState shift) {
  if ((key == VK_RETURN || key == VK_SPACE) && !shift.ctrl && !shift.alt) {
    key = 0;
    click();
  }
}

SpeedButton::SpeedButton(Control& parent, std::string name) : BitBtn(parent, std::move(name)) {
  setFocusable(false);
  setTabStop(false);
}

}  // namespace lumenar::forms
