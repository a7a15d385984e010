/*
 * Keeps a list's current item and its set of selected indexes in step with the items, for changes
 * made by code, by clicks and by the arrow keys. Plain selection funnels into setItemIndex, which
 * resets the set to that one item; only multi-select clicks and setSelected edit the set directly.
 */
#include "platform/forms/list_box.h"

#include <algorithm>
#include <stdexcept>

#include "platform/forms/application.h"

namespace lumenar::forms {

ListBox::ListBox(Control& parent, std::string name)
    : Control(parent, std::move(name)), items_([this] {
        // Indexes past the new end are dropped: with 3 items left, a current index of 4 becomes
        // -1. Indexes still in range stay, whichever item now sits there.
        if (itemIndex_ >= items_.count()) itemIndex_ = -1;
        std::erase_if(selected_, [this](int i) { return i >= items_.count(); });
        changed(Change::Items);
      }) {
  setFocusable(true);
  setTabStop(true);
}

void ListBox::setItemIndex(int i) {
  if (i < -1 || i >= items_.count())
    throw std::out_of_range(name() + ": item index " + std::to_string(i) + " out of range");
  itemIndex_ = i;
  selected_.clear();
  if (i >= 0) selected_.insert(i);
  changed(Change::ItemIndex);
  changed(Change::Selection);
}

void ListBox::setMultiSelect(bool m) {
  multiSelect_ = m;
  changed(Change::Appearance);
}

void ListBox::setSelected(int i, bool s) {
  if (i < 0 || i >= items_.count())
    throw std::out_of_range(name() + ": item index " + std::to_string(i) + " out of range");
  if (!multiSelect_ && s) {
    setItemIndex(i);
    return;
  }
  if (s)
    selected_.insert(i);
  else
    selected_.erase(i);
  changed(Change::Selection);
}

void ListBox::clearSelection() {
  selected_.clear();
  changed(Change::Selection);
}

bool ListBox::userSelect(int index, ShiftState shift) {
  if (!acceptsInput() || index < 0 || index >= items_.count()) return false;
  application().guarded([&] {
    if (!setFocus()) return;
    if (multiSelect_ && shift.ctrl) {
      setSelected(index, !selected(index));
      itemIndex_ = index;
      changed(Change::ItemIndex);
    } else if (multiSelect_ && shift.shift && itemIndex_ >= 0) {
      // The range runs from the current item in either direction, and the clicked item then
      // becomes current, so the next Shift+click starts there.
      int from = std::min(itemIndex_, index), to = std::max(itemIndex_, index);
      selected_.clear();
      for (int i = from; i <= to; ++i) selected_.insert(i);
      itemIndex_ = index;
      changed(Change::ItemIndex);
      changed(Change::Selection);
    } else {
      setItemIndex(index);
    }
    if (OnClick) OnClick();
  });
  return true;
}

void ListBox::handleKey(KeyCode& key, ShiftState) {
  if ((key != VK_UP && key != VK_DOWN) || items_.empty()) return;
  // With no current item (-1), Down gives 0 and Up gives -2, clamped to 0, so both land on the
  // first item.
  int next = std::clamp(itemIndex_ + (key == VK_DOWN ? 1 : -1), 0, items_.count() - 1);
  // The key is consumed even when the current item is already at the end and nothing moves.
  key = 0;
  if (next == itemIndex_) return;
  setItemIndex(next);
  if (OnClick) OnClick();
}

}  // namespace lumenar::forms
