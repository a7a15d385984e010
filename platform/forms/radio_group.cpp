/*
 * Keeps one selected index valid against a changing caption list. Choices by code and by the user
 * both go through storeIndex, which reports whether the index moved, so OnClick stays silent when
 * the same item is chosen again.
 */
#include "platform/forms/radio_group.h"

#include <stdexcept>

#include "platform/forms/application.h"

namespace lumenar::forms {

RadioGroup::RadioGroup(Control& parent, std::string name)
    : Control(parent, std::move(name)), items_([this] {
        // An index of 2 in a list cut to two items becomes -1, while an index still in range is
        // kept as it is.
        if (itemIndex_ >= items_.count()) itemIndex_ = -1;
        changed(Change::Items);
        itemsChanged();
      }) {
  setFocusable(true);
  setTabStop(true);
}

bool RadioGroup::storeIndex(int i) {
  if (i < -1 || i >= items_.count())
    throw std::out_of_range(name() + ": item index " + std::to_string(i) + " out of range");
  if (i == itemIndex_) return false;
  itemIndex_ = i;
  changed(Change::ItemIndex);
  return true;
}

void RadioGroup::setItemIndex(int i) {
  if (storeIndex(i) && OnClick) OnClick();
}

bool RadioGroup::userSelect(int index) {
  if (!acceptsInput() || index < 0 || index >= items_.count()) return false;
  application().guarded([&] {
    // When either step refuses, the index stays as it was.
    if (!setFocus() || !beginUserSelect()) return;
    if (!storeIndex(index)) return;
    userSelected();
    if (OnClick) OnClick();
  });
  return true;
}

}  // namespace lumenar::forms
