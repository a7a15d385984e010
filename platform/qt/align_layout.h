#pragma once
// Where controls go inside their container. Docked controls (Align) take the
// container's edges in the designed order: top ones from the top down, bottom
// ones from the bottom up, then left, right, and the client control takes what
// is left. The others keep their designed place; when the container is larger
// than designed, a control that stretches (a grid) grows by the difference
// towards the right or the bottom, unless a sibling lies beyond it that way.
#include <vector>

#include "platform/forms/types.h"

namespace lumenar::qt {

struct LayoutItem {
  forms::Bounds designed;
  forms::Align align = forms::Align::None;
  bool stretches = false;
  forms::Bounds placed;  // the result
};

// items: the visible children, in creation order. client: the area docked
// controls share; growWidth, growHeight: how much larger than designed the
// container is (never negative).
void alignLayout(std::vector<LayoutItem>& items, forms::Bounds client, int growWidth, int growHeight);

}  // namespace lumenar::qt
