#pragma once
// Combo boxes: an editable text with a drop-down list, or a fixed list. As in
// the original, changes made by code (text, itemIndex) fire no event; the
// user's choice of an item fires OnClick then OnChange, and typing into an
// editable box fires OnChange. Typing a character into a fixed list selects
// the next item that starts with it.
#include <string>
#include <string_view>

#include "platform/forms/strings.h"
#include "platform/forms/text_control.h"

namespace lumenar::forms {

enum class ComboStyle { DropDown, DropDownList };

class ComboBox : public TextControl {
 public:
  ComboBox(Control& parent, std::string name);
  Kind kind() const override { return Kind::ComboBox; }

  ComboStyle style() const { return style_; }
  void setStyle(ComboStyle s);
  Strings& items() { return items_; }
  const Strings& items() const { return items_; }
  int itemIndex() const { return itemIndex_; }
  // The text becomes the item's (empty for -1); throws std::out_of_range past the items.
  void setItemIndex(int i);
  // An item equal to the text (ignoring case) becomes the item index; a fixed
  // list takes only the text of one of its items.
  void setText(std::string_view s) override;
  int dropDownCount() const { return dropDownCount_; }
  void setDropDownCount(int n) { dropDownCount_ = n; }

  bool userSelect(int index);
  // The item with this text (ignoring case); false when there is none.
  bool userSelectText(std::string_view itemText);

 protected:
  bool changeOnSetText() const override { return false; }
  void userEdited() override;
  void handleKey(KeyCode& key, ShiftState shift) override;
  void handleChar(char32_t& ch) override;
  virtual bool beginUserSelect() { return true; }
  virtual void userSelected() {}
  virtual void itemsChanged() {}

 private:
  void selectByUser(int index);
  Strings items_;
  ComboStyle style_ = ComboStyle::DropDown;
  int itemIndex_ = -1;
  int dropDownCount_ = 8;
};

}  // namespace lumenar::forms
