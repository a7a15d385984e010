/*
 * Translates between the code in the field and the item on show, in both directions, when
 * storeFirstChar is set.
 */
#include "platform/forms/db_combo_box.h"

#include "platform/db/field.h"
#include "platform/forms/text_input.h"

namespace lumenar::forms {
namespace {

// Decodes first, so that an accented letter counts as one character and is not cut to its first
// byte.
std::string firstChar(const std::string& s) {
  std::u32string chars = decodeUtf8(s);
  return chars.empty() ? std::string() : encodeUtf8(chars.front());
}

}  // namespace

void DBComboBox::setStoreFirstChar(bool s) {
  storeFirstChar_ = s;
  refresh();
}

// A stored "3" shows "3-30 dias". The first matching item wins, and a code without an item is
// shown as stored.
std::string DBComboBox::displayText(const db::Field& f) const {
  std::string stored = f.asString();
  if (!storeFirstChar_ || stored.empty()) return stored;
  for (const std::string& item : items())
    if (firstChar(item) == firstChar(stored)) return item;
  return stored;
}

db::Value DBComboBox::storedValue() const { return db::Value(storeFirstChar_ ? firstChar(text()) : text()); }

bool DBComboBox::beginUserSelect() { return !userReadOnly() && link_.edit(); }

void DBComboBox::userSelected() {
  // updateRecord() does nothing unless this is set.
  modified_ = true;
  updateRecord();
}

}  // namespace lumenar::forms
