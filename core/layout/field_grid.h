#pragma once
// Places captioned fields of a record on a page, in a grid of equal cells
// filled left to right and top to bottom: the caption above, the control
// below, spanning one or more cells. Controls are created on the page, named
// after their column ("dbNOME", caption "lNOME") and bound to the data source;
// controls a window declares itself are placed with place().
#include <string>
#include <string_view>

#include "platform/forms/db_controls.h"
#include "platform/forms/db_edit.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/label.h"
#include "platform/forms/types.h"

namespace lumenar::db {
class DataSource;
}

namespace lumenar::core {

class FieldGrid {
 public:
  static constexpr int kRowHeight = 38;
  static constexpr int kControlHeight = 21;

  FieldGrid(forms::Control& page, db::DataSource& source, int columns, int cellWidth, int left = 8, int top = 4);

  forms::DBEdit& edit(std::string_view caption, std::string_view column, int span = 1);
  forms::DBMemo& memo(std::string_view caption, std::string_view column, int span, int height);
  // A check box storing "S" ticked and "N" not; its caption is its own.
  forms::DBCheckBox& check(std::string_view caption, std::string_view column, int span = 1);
  // Stores the list row's key; shows its listField.
  forms::DBLookupComboBox& lookup(std::string_view caption, std::string_view column, db::DataSource& list,
                                  std::string_view key, std::string_view shown, int span = 1);
  // Places a control of the window's own under a caption (none when empty).
  forms::Control& place(std::string_view caption, forms::Control& control, int span = 1, int height = kControlHeight);
  // The next cells for controls laid out by the caller; the caption goes above.
  forms::Bounds cell(std::string_view caption, std::string_view name, int span);

  void newRow();
  // The caption of the last field placed.
  forms::Label* lastCaption() const { return caption_; }
  // Where the next row starts, for what the page holds below the grid.
  int bottom() const;

 private:
  forms::Bounds take(int span, int height);
  void captionOver(std::string_view caption, std::string_view name, const forms::Bounds& b);
  template <class T>
  T& bound(std::string_view caption, std::string_view column, int span, int height);

  forms::Control& page_;
  db::DataSource& source_;
  int columns_;
  int cellWidth_;
  int left_;
  int top_;
  int column_ = 0;
  int rowTop_;
  int rowBottom_;
  forms::Label* caption_ = nullptr;
};

}  // namespace lumenar::core
