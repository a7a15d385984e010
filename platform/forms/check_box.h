#pragma once
// Check boxes and radio buttons. As the original properties did, changing
// `checked` from code fires OnClick when the state changes; a user click
// toggles a check box and checks a radio button (unchecking its siblings).
#include <string>

#include "platform/forms/control.h"

namespace lumenar::forms {

class CheckBox : public Control {
 public:
  CheckBox(Control& parent, std::string name);
  Kind kind() const override { return Kind::CheckBox; }
  bool checked() const { return checked_; }
  void setChecked(bool c);

 protected:
  void clicked() override;
  void handleChar(char32_t& ch) override;
  // A user's toggle: false refuses it (a data-aware box whose dataset cannot edit).
  virtual bool beginUserToggle() { return true; }
  virtual void userToggled() {}
  // Stores the state without OnClick; false when it did not change.
  bool storeChecked(bool c);

 private:
  bool checked_ = false;
};

class RadioButton : public Control {
 public:
  RadioButton(Control& parent, std::string name);
  Kind kind() const override { return Kind::RadioButton; }
  bool checked() const { return checked_; }
  void setChecked(bool c);

 protected:
  void clicked() override { setChecked(true); }

 private:
  bool checked_ = false;
};

}  // namespace lumenar::forms
