/*
 * Holds two scroll offsets inside the distance by which the content exceeds the viewport. Ranges
 * are computed from the children at each call, and position changes go through scrollTo, which
 * clamps them and notifies only on a real move.
 */
#include "platform/forms/scroll_box.h"

#include <algorithm>

namespace lumenar::forms {

int ScrollBox::contentWidth() const {
  int right = 0;
  for (const Control* c : children())
    if (c->visible()) right = std::max(right, 2 * c->left() + c->width());
  return right;
}

int ScrollBox::contentHeight() const {
  int bottom = 0;
  for (const Control* c : children())
    if (c->visible()) bottom = std::max(bottom, 2 * c->top() + c->height());
  return bottom;
}

int ScrollBox::horzRange() const { return std::max(0, contentWidth() - clientWidth()); }

int ScrollBox::vertRange() const { return std::max(0, contentHeight() - clientHeight()); }

void ScrollBox::setHorzPosition(int x) { scrollTo(x, vert_); }

void ScrollBox::setVertPosition(int y) { scrollTo(horz_, y); }

void ScrollBox::scrollTo(int x, int y) {
  x = std::clamp(x, 0, horzRange());
  y = std::clamp(y, 0, vertRange());
  if (x == horz_ && y == vert_) return;
  horz_ = x;
  vert_ = y;
  changed(Change::Value);
}

void ScrollBox::userResize(int clientWidth, int clientHeight) {
  if (clientWidth == clientWidth_ && clientHeight == clientHeight_) return;
  clientWidth_ = clientWidth;
  clientHeight_ = clientHeight;
  // A larger viewport shortens the range: content of 816 in a width of 600 can scroll 216, in 700
  // only 116, so a position of 200 drops to 116 before OnResize runs.
  scrollTo(horz_, vert_);
  if (OnResize) OnResize();
}

}  // namespace lumenar::forms
