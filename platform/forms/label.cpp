/*
 * Keeps a progress bar's position inside its range; a maximum below the minimum is raised to it
 * before clamping.
 */
#include "platform/forms/label.h"

#include <algorithm>

namespace lumenar::forms {

void ProgressBar::setRange(int min, int max) {
  min_ = min;
  max_ = std::max(min, max);
  position_ = std::clamp(position_, min_, max_);
  changed(Change::Value);
}

void ProgressBar::setPosition(int p) {
  p = std::clamp(p, min_, max_);
  if (p == position_) return;
  position_ = p;
  changed(Change::Value);
}

}  // namespace lumenar::forms
