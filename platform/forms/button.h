#pragma once
// Push buttons. A click hands the button's modal result to its form (ending a
// modal show) and then runs OnClick, or the linked action when OnClick is not
// set. The default button answers Enter and the cancel button Esc anywhere on
// the form; a button's own shortcut (a function key) clicks it when the user
// could reach it.
#include <string>
#include <string_view>

#include "platform/forms/action.h"
#include "platform/forms/control.h"

namespace lumenar::forms {

class Button : public Control, public ActionClient {
 public:
  Button(Control& parent, std::string name);
  ~Button() override;

  Kind kind() const override { return Kind::Button; }
  bool isDefault() const { return default_; }
  void setDefault(bool d) {
    default_ = d;
    changed(Change::Appearance);
  }
  bool isCancel() const { return cancel_; }
  void setCancel(bool c) { cancel_ = c; }
  ModalResult modalResult() const { return modalResult_; }
  void setModalResult(ModalResult r) { modalResult_ = r; }
  const ShortCut& shortCut() const { return shortCut_; }
  void setShortCut(ShortCut s) {
    shortCut_ = s;
    changed(Change::Value);
  }
  void setShortCut(std::string_view text) { setShortCut(ShortCut::parse(text)); }
  Action* action() const { return action_.get(); }
  void setAction(Action* a);

  // The click itself, as code calls it: no check of enabled or visible.
  void click();

  void actionChanged(const Action& a) override;

 protected:
  void clicked() override { click(); }
  void handleKey(KeyCode& key, ShiftState shift) override;

 private:
  bool default_ = false;
  bool cancel_ = false;
  ModalResult modalResult_ = ModalResult::None;
  ShortCut shortCut_;
  Subscription<Action, ActionClient> action_{this};
};

// A button with a picture (the glyph's file, for the renderer).
class BitBtn : public Button {
 public:
  BitBtn(Control& parent, std::string name) : Button(parent, std::move(name)) {}
  Kind kind() const override { return Kind::BitBtn; }
  const std::string& glyph() const { return glyph_; }
  void setGlyph(std::string path) {
    glyph_ = std::move(path);
    changed(Change::Picture);
  }

 private:
  std::string glyph_;
};

// A flat button that never takes the focus, so clicking it leaves the
// focused edit where it is.
class SpeedButton : public BitBtn {
 public:
  SpeedButton(Control& parent, std::string name);
  Kind kind() const override { return Kind::SpeedButton; }
};

}  // namespace lumenar::forms
