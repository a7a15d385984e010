#pragma once
// A group of radio buttons made from a list of captions. Setting itemIndex
// from code fires OnClick when it changes, as the original did; a user's
// choice fires it too.
#include <string>

#include "platform/forms/control.h"
#include "platform/forms/strings.h"

namespace lumenar::forms {

class RadioGroup : public Control {
 public:
  RadioGroup(Control& parent, std::string name);
  Kind kind() const override { return Kind::RadioGroup; }
  Strings& items() { return items_; }
  const Strings& items() const { return items_; }
  int itemIndex() const { return itemIndex_; }
  // -1 for none; throws std::out_of_range past the items.
  void setItemIndex(int i);
  int columns() const { return columns_; }
  void setColumns(int c) {
    columns_ = c;
    changed(Change::Appearance);
  }

  bool userSelect(int index);

 protected:
  virtual bool beginUserSelect() { return true; }
  virtual void userSelected() {}
  virtual void itemsChanged() {}
  bool storeIndex(int i);

 private:
  Strings items_;
  int itemIndex_ = -1;
  int columns_ = 1;
};

}  // namespace lumenar::forms
