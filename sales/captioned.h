#pragma once
// A box with its caption above it, the way the sales and purchase windows lay
// out their boxes; a caption that opens another window when clicked; a
// data-aware box bound to its column.
#include <string>
#include <string_view>

#include "platform/db/datasource.h"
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

}  // namespace lumenar::sales
