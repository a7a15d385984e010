#pragma once
// A combo box bound to a field. It stores the chosen text, or, with
// storeFirstChar (one-character code columns), only the first character of
// the chosen item ("3" for "3-30 dias") and shows the item that starts with
// the stored code. A choice from the list is written at once; typed text is
// written as in a DB edit.
#include <string>

#include "platform/forms/db_edit.h"

namespace lumenar::forms {

class DBComboBox : public DataText<ComboBox> {
 public:
  using DataText::DataText;
  Kind kind() const override { return Kind::DBComboBox; }
  bool storeFirstChar() const { return storeFirstChar_; }
  void setStoreFirstChar(bool s);

 protected:
  std::string displayText(const db::Field& f) const override;
  db::Value storedValue() const override;
  bool beginUserSelect() override;
  void userSelected() override;
  void itemsChanged() override { refresh(); }

 private:
  bool storeFirstChar_ = false;
};

}  // namespace lumenar::forms
