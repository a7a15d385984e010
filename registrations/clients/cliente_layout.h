#pragma once
// Small builders the clients window's design files share: a caption above its
// control, and data-aware edits, check boxes and lookups made and bound in one
// call.
#include <string>
#include <string_view>

#include "platform/db/datasource.h"
#include "platform/forms/db_controls.h"
#include "platform/forms/db_edit.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/label.h"

namespace lumenar::registrations::layout {

inline constexpr int kCaptionHeight = 14;
inline constexpr int kEditHeight = 21;
inline constexpr int kRow = 38;  // a caption and its control
inline constexpr int kButtonHeight = 26;

inline void labelled(forms::Label& label, forms::Control& control, int left, int top, int width,
                     std::string_view caption) {
  label.setCaption(caption);
  label.setBounds(left, top, width, kCaptionHeight);
  control.setBounds(left, top + kCaptionHeight, width, kEditHeight);
}

inline void bind(forms::DBEdit& edit, db::DataSource& source, std::string field) {
  edit.setDataSource(&source);
  edit.setDataField(std::move(field));
}

// A captioned edit on column `field`, named "db" + the column in lower case.
forms::DBEdit& edit(forms::Control& parent, db::DataSource& source, const std::string& field, int left, int top,
                    int width, std::string_view caption);
// A check box storing "S" or "N" (or the two texts given).
forms::DBCheckBox& check(forms::Control& parent, db::DataSource& source, const std::string& field, int left, int top,
                         int width, std::string_view caption, std::string on = "S", std::string off = "N");
// A captioned lookup storing the list's key, named "db" + the column in lower
// case; its caption is made too unless the window keeps one of its own.
forms::DBLookupComboBox& lookup(forms::Control& parent, db::DataSource& source, const std::string& field,
                                db::DataSource& list, std::string key, int left, int top, int width,
                                std::string_view caption, forms::Label* ownCaption = nullptr);

}  // namespace lumenar::registrations::layout
