#pragma once
// Stacks the one-character switches of a record down the columns of a
// container, one row each, starting a new column when the next row would pass
// the bottom: check boxes ("S" ticked, "N" not), combo boxes storing the first
// character of the chosen item (a number label and a title above the box),
// small edits with their caption beside, and bare captions. Controls are named
// "chk", "cb", "ed" or "lb" followed by the column.
#include <span>
#include <string_view>

#include "platform/forms/db_combo_box.h"
#include "platform/forms/db_controls.h"
#include "platform/forms/db_edit.h"
#include "platform/forms/label.h"
#include "platform/forms/types.h"

namespace lumenar::db {
class DataSource;
}

namespace lumenar::core {

class FlagColumns {
 public:
  FlagColumns(forms::Control& parent, db::DataSource& source, int columnWidth, int bottom, int left = 8, int top = 16);

  // A caption longer than the column takes two lines (long_caption.h); a
  // row may be made taller for controls its caller puts beside the box.
  forms::DBCheckBox& check(std::string_view column, std::string_view caption, int height = 0);
  forms::DBComboBox& combo(std::string_view column, std::string_view number, std::string_view title,
                           std::span<const std::string_view> items);
  forms::DBEdit& edit(std::string_view column, std::string_view caption);
  forms::Label& caption(std::string_view column, std::string_view text);

  // The place of the row just added, for controls a caller puts beside it.
  const forms::Bounds& lastRow() const { return last_; }
  int columnWidth() const { return columnWidth_; }

 private:
  forms::Bounds next(int height);

  forms::Control& parent_;
  db::DataSource& source_;
  int columnWidth_;
  int bottom_;
  int left_;
  int top_;
  int x_ = 0;
  int y_ = 0;
  forms::Bounds last_;
};

}  // namespace lumenar::core
