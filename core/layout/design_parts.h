#pragma once
// Design helpers of the windows laid out in code (receivables, payables,
// cheques, banks, the documents desk): a caption over its control, a button,
// a lookup, in the sizes those windows share.
#include <string_view>

#include "platform/db/datasource.h"
#include "platform/forms/button.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/label.h"

namespace lumenar::core::design {

inline constexpr int kCaption = 14, kEdit = 21, kButton = 26;

inline void labelled(forms::Label& label, forms::Control& control, int left, int top, int width,
                     std::string_view caption) {
  label.setCaption(caption);
  label.setBounds(left, top, width, kCaption);
  control.setBounds(left, top + kCaption, width, kEdit);
}

inline void button(forms::Button& b, const char* caption, int left, int top, int width = 80, const char* hint = "") {
  b.setCaption(caption);
  b.setBounds(left, top, width, kButton);
  if (*hint) b.setHint(hint);
}

inline void lookup(forms::DBLookupComboBox& box, db::DataSource* bound, const char* field, db::DataSource& list,
                   const char* key, const char* shown) {
  if (bound)
    box.bind(bound, field, &list, key, shown);
  else {
    box.setListSource(&list);
    box.setKeyField(key);
    box.setListField(shown);
  }
}

}  // namespace lumenar::core::design
