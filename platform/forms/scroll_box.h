#pragma once
// A box that shows part of content larger than itself, with scroll bars: the
// report preview's page. The model keeps the scroll positions, so keys that a
// window handles scroll it the same way a script or the renderer's scroll
// bars and mouse wheel do. Its viewport is the designed size until the
// renderer reports the size it really got (userResize).
#include <functional>
#include <string>

#include "platform/forms/control.h"

namespace lumenar::forms {

class ScrollBox : public Control {
 public:
  ScrollBox(Control& parent, std::string name) : Control(parent, std::move(name)) {}
  Kind kind() const override { return Kind::ScrollBox; }

  // The visible part of the content.
  int clientWidth() const { return clientWidth_ > 0 ? clientWidth_ : width(); }
  int clientHeight() const { return clientHeight_ > 0 ? clientHeight_ : height(); }
  // The visible children's extent, with the margin they keep at the left and
  // top repeated at the right and bottom.
  int contentWidth() const;
  int contentHeight() const;
  int horzRange() const;
  int vertRange() const;

  // Clamped to 0..range.
  int horzPosition() const { return horz_; }
  int vertPosition() const { return vert_; }
  void setHorzPosition(int x);
  void setVertPosition(int y);
  void scrollBy(int dx, int dy) { scrollTo(horz_ + dx, vert_ + dy); }
  void scrollTo(int x, int y);

  // The renderer gave the viewport a new size (window resized or maximised).
  void userResize(int clientWidth, int clientHeight);
  std::function<void()> OnResize;

 private:
  int horz_ = 0;
  int vert_ = 0;
  int clientWidth_ = 0;
  int clientHeight_ = 0;
};

}  // namespace lumenar::forms
