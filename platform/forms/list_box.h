#pragma once
// A list of items with one current item, or several selected ones when
// multiSelect is on (Ctrl+click toggles an item, Shift+click selects a range).
#include <set>
#include <string>
#include <vector>

#include "platform/forms/control.h"
#include "platform/forms/strings.h"

namespace lumenar::forms {

class ListBox : public Control {
 public:
  ListBox(Control& parent, std::string name);
  Kind kind() const override { return Kind::ListBox; }

  Strings& items() { return items_; }
  const Strings& items() const { return items_; }
  int itemIndex() const { return itemIndex_; }
  // -1 for none; throws std::out_of_range past the items. Selects only that item.
  void setItemIndex(int i);
  bool multiSelect() const { return multiSelect_; }
  void setMultiSelect(bool m);
  bool selected(int i) const { return selected_.count(i) > 0; }
  void setSelected(int i, bool s);
  int selCount() const { return static_cast<int>(selected_.size()); }
  std::vector<int> selectedIndexes() const { return {selected_.begin(), selected_.end()}; }
  void clearSelection();

  // A click on an item; fires OnClick.
  bool userSelect(int index, ShiftState shift = {});

 protected:
  void handleKey(KeyCode& key, ShiftState shift) override;

 private:
  Strings items_;
  int itemIndex_ = -1;
  bool multiSelect_ = false;
  std::set<int> selected_;
};

}  // namespace lumenar::forms
