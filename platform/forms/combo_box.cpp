/*
 * Keeps the item index and the text in step. Code changes go through setItemIndex() or setText()
 * and fire no event; user choices from userSelect(), arrow keys or typed characters meet in
 * selectByUser(), which asks beginUserSelect() first and fires the events last.
 */
#include "platform/forms/combo_box.h"

#include <cctype>
#include <stdexcept>

#include "platform/forms/application.h"
#include "platform/forms/text_input.h"

namespace lumenar::forms {

ComboBox::ComboBox(Control& parent, std::string name)
    : TextControl(parent, std::move(name)), items_([this] {
        // After the list shrinks, an index past its end would read a missing item; the text is
        // left alone.
        if (itemIndex_ >= items_.count()) itemIndex_ = -1;
        changed(Change::Items);
        itemsChanged();
      }) {}

void ComboBox::setStyle(ComboStyle s) {
  style_ = s;
  changed(Change::Appearance);
}

void ComboBox::setItemIndex(int i) {
  if (i < -1 || i >= items_.count())
    throw std::out_of_range(name() + ": item index " + std::to_string(i) + " out of range");
  itemIndex_ = i;
  changed(Change::ItemIndex);
  changeText(i >= 0 ? items_[i] : std::string(), false);
}

void ComboBox::setText(std::string_view s) {
  int i = items_.indexOf(s);
  if (style_ == ComboStyle::DropDownList) {
    // Text matching no item gives -1 here, which clears the selection and the text.
    setItemIndex(i);
    return;
  }
  itemIndex_ = i;
  changed(Change::ItemIndex);
  changeText(s, false);
}

void ComboBox::userEdited() {
  // Typed text no longer stands for the chosen item, even if it happens to equal one.
  itemIndex_ = -1;
  changed(Change::ItemIndex);
}

void ComboBox::selectByUser(int index) {
  if (!beginUserSelect()) return;
  setItemIndex(index);
  userSelected();
  if (OnClick) OnClick();
  if (OnChange) OnChange();
}

bool ComboBox::userSelect(int index) {
  if (!acceptsInput() || index < 0 || index >= items_.count()) return false;
  application().guarded([&] {
    if (setFocus()) selectByUser(index);
  });
  return true;
}

bool ComboBox::userSelectText(std::string_view itemText) {
  int i = items_.indexOf(itemText);
  return i >= 0 && userSelect(i);
}

void ComboBox::handleKey(KeyCode& key, ShiftState shift) {
  if ((key != VK_UP && key != VK_DOWN) || shift.alt || items_.empty() || userReadOnly()) return;
  // With nothing selected either arrow picks item 0. Up from item 0 gives -1, which the range
  // check below drops, though the key is still used up.
  int next = itemIndex_ < 0 ? 0 : itemIndex_ + (key == VK_DOWN ? 1 : -1);
  key = 0;
  if (next >= 0 && next < items_.count() && next != itemIndex_) selectByUser(next);
}

void ComboBox::handleChar(char32_t& ch) {
  if (style_ == ComboStyle::DropDown) {
    TextControl::handleChar(ch);
    return;
  }
  if (ch < 32 || userReadOnly()) return;
  std::string typed = applyCharCase(encodeUtf8(ch), CharCase::Upper);
  int n = items_.count();
  for (int k = 1; k <= n; ++k) {
    // Starts after the current item and wraps round to it last: with three items and index 1 the
    // order is 2, 0, 1, and with index -1 it is 0, 1, 2.
    int i = (itemIndex_ + k + n) % n;
    if (applyCharCase(items_[i], CharCase::Upper).rfind(typed, 0) == 0) {
      if (i != itemIndex_) selectByUser(i);
      return;
    }
  }
}

}  // namespace lumenar::forms
