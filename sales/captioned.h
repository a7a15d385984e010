#pragma once
// A box with its caption above it, the way the sales and purchase windows lay
// out their boxes; a caption that opens another window when clicked; a
// data-aware box bound to its column.
#include <string>
#include <string_view>

#include "platform/db/datasource.h"
#include "platform/forms/db_edit.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/label.h"

namespace lumenar::sales {

inline constexpr int kCaption = 14;  // a caption's height above its box
inline constexpr int kBox = 21;      // a one-line box

inline void captioned(forms::Label& label, std::string_view caption, forms::Control& box, int left, int top,
                      int width) {
  label.setCaption(caption);
  label.setBounds(left, top, width, kCaption - 1);
  box.setBounds(left, top + kCaption, width, kBox);
}

// Blue and underlined, with the hint that says what a click opens.
inline void underlined(forms::Label& label, const char* hint) {
  forms::Font f = label.font();
  f.underline = true;
  f.color = forms::clBlue;
  label.setFont(f);
  label.setHint(hint);
}

template <class DataText>
void bind(DataText& edit, db::DataSource& source, std::string field) {
  edit.setDataSource(&source);
  edit.setDataField(std::move(field));
}

// A column of a record page: its caption, and for a code kept in another
// table the list it is picked from (key CODIGO, shown NOME).
struct ColumnBox {
  const char* column;
  const char* caption;
  db::DataSource* list = nullptr;
};

// The column's box on `page`, named "db" + the column: a look-up over its
// list, or a plain data-aware edit.
template <class Page>
forms::Control& addColumnBox(Page& page, db::DataSource& source, const ColumnBox& c) {
  if (c.list) {
    auto& box = page.template add<forms::DBLookupComboBox>(std::string("db") + c.column);
    box.bind(&source, c.column, c.list, "CODIGO", "NOME");
    return box;
  }
  auto& box = page.template add<forms::DBEdit>(std::string("db") + c.column);
  bind(box, source, c.column);
  return box;
}

}  // namespace lumenar::sales
