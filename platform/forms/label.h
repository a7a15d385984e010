#pragma once
// Controls that show without being typed into: labels (which windows also use
// as links and shortcuts to code tables, through OnClick), panels and group
// boxes, and progress bars. Disabling or hiding a container disables or hides
// everything inside it.
#include <string>

#include "platform/forms/control.h"

namespace lumenar::forms {

class Label : public Control {
 public:
  Label(Control& parent, std::string name) : Control(parent, std::move(name)) {}
  Kind kind() const override { return Kind::Label; }
  TextAlign alignment() const { return alignment_; }
  void setAlignment(TextAlign a) {
    alignment_ = a;
    changed(Change::Appearance);
  }
  bool wordWrap() const { return wordWrap_; }
  void setWordWrap(bool w) {
    wordWrap_ = w;
    changed(Change::Appearance);
  }

 private:
  TextAlign alignment_ = TextAlign::Left;
  bool wordWrap_ = false;
};

// Where a panel draws its caption: in the middle by design; at the top or
// the bottom for a panel whose middle holds controls.
enum class VerticalAlignment { Center, Top, Bottom };

class Panel : public Control {
 public:
  Panel(Control& parent, std::string name) : Control(parent, std::move(name)) {}
  Kind kind() const override { return Kind::Panel; }
  VerticalAlignment verticalAlignment() const { return verticalAlignment_; }
  void setVerticalAlignment(VerticalAlignment a) {
    verticalAlignment_ = a;
    changed(Change::Text);
  }

 private:
  VerticalAlignment verticalAlignment_ = VerticalAlignment::Center;
};

class GroupBox : public Control {
 public:
  GroupBox(Control& parent, std::string name) : Control(parent, std::move(name)) {}
  Kind kind() const override { return Kind::GroupBox; }
};

class ProgressBar : public Control {
 public:
  ProgressBar(Control& parent, std::string name) : Control(parent, std::move(name)) {}
  Kind kind() const override { return Kind::ProgressBar; }
  int min() const { return min_; }
  int max() const { return max_; }
  int position() const { return position_; }
  int step() const { return step_; }
  void setRange(int min, int max);
  void setMin(int v) { setRange(v, max_); }
  void setMax(int v) { setRange(min_, v); }
  // Kept within min..max.
  void setPosition(int p);
  void setStep(int s) { step_ = s; }
  void stepIt() { setPosition(position_ + step_); }

 private:
  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
  int step_ = 10;
};

}  // namespace lumenar::forms
