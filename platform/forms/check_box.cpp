/*
 * Two paths change a check box: code goes through setChecked(), while a click or Space goes
 * through clicked(), which also runs the beginUserToggle() and userToggled() hooks.
 */
#include "platform/forms/check_box.h"

namespace lumenar::forms {

CheckBox::CheckBox(Control& parent, std::string name) : Control(parent, std::move(name)) {
  setFocusable(true);
  setTabStop(true);
}

bool CheckBox::storeChecked(bool c) {
  if (c == checked_) return false;
  checked_ = c;
  changed(Change::Checked);
  return true;
}

void CheckBox::setChecked(bool c) {
  if (storeChecked(c) && OnClick) OnClick();
}

void CheckBox::clicked() {
  if (!beginUserToggle()) return;
  storeChecked(!checked_);
  // Runs before OnClick, so the handler sees the derived class's work done.
  userToggled();
  if (OnClick) OnClick();
}

void CheckBox::handleChar(char32_t& ch) {
  if (ch != U' ') return;
  ch = 0;
  clicked();
}

RadioButton::RadioButton(Control& parent, std::string name) : Control(parent, std::move(name)) {
  setFocusable(true);
  setTabStop(true);
}

void RadioButton::setChecked(bool c) {
  if (c == checked_) return;
  checked_ = c;
  changed(Change::Checked);
  if (!c) return;
  // The siblings' setChecked(false) returns before this loop and OnClick, so only the newly
  // checked button fires.
  for (Control* sibling : parent()->children())
    if (auto* r = dynamic_cast<RadioButton*>(sibling); r && r != this) r->setChecked(false);
  if (OnClick) OnClick();
}

}  // namespace lumenar::forms
