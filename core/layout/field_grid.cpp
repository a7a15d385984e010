/*
 * Lays fields out with a cursor that moves along a row of cells and then down. Each placing method
 * reserves its cells through take(), has captionOver() fill the strip above them, and sets its
 * control in the rectangle, except cell(), which hands the rectangle to the caller. They all
 * advance the same cursor, so the order of the calls is the order on the page.
 */
#include "core/layout/field_grid.h"

#include <algorithm>

namespace lumenar::core {
namespace {

constexpr int kCaptionHeight = 14;
constexpr int kGap = 6;

}  // namespace

FieldGrid::FieldGrid(forms::Control& page, db::DataSource& source, int columns, int cellWidth, int left, int top)
    : page_(page),
      source_(source),
      columns_(columns),
      cellWidth_(cellWidth),
      left_(left),
      top_(top),
      rowTop_(top),
      rowBottom_(top) {}

forms::Bounds FieldGrid::take(int span, int height) {
  // A span wider than the grid is cut to a full row; uncut, it would run past the last column even
  // in a fresh row.
  span = std::min(span, columns_);
  if (column_ + span > columns_) newRow();
  const forms::Bounds b{left_ + column_ * cellWidth_, rowTop_ + kCaptionHeight + 1, span * cellWidth_ - kGap, height};
  column_ += span;
  // The tallest control decides where the row ends, so a memo beside edits pushes the next row
  // below itself.
  rowBottom_ = std::max(rowBottom_, b.top + height + kGap);
  return b;
}

void FieldGrid::newRow() {
  // Does nothing at the start of a row, so a call right after construction or a second call in a
  // row leaves no blank row.
  if (column_ == 0) return;
  // kRowHeight is only a minimum: in a row at 4, a 21-high edit sits at 19 and ends the row at 46,
  // so the next starts at 46, not 42.
  rowTop_ = std::max(rowBottom_, rowTop_ + kRowHeight);
  rowBottom_ = rowTop_;
  column_ = 0;
}

// Gives the top that newRow() would move to, but leaves the cursor where it is.
int FieldGrid::bottom() const { return column_ == 0 ? rowTop_ : std::max(rowBottom_, rowTop_ + kRowHeight); }

void FieldGrid::captionOver(std::string_view caption, std::string_view name, const forms::Bounds& b) {
  // Cleared first, so that lastCaption() gives null after a field without a caption rather than
  // the label of an earlier one.
  caption_ = nullptr;
  if (caption.empty()) return;
  caption_ = &page_.add<forms::Label>("l" + std::string(name));
  caption_->setCaption(caption);
  caption_->setBounds(b.left, b.top - kCaptionHeight - 1, b.width, kCaptionHeight);
}

forms::Bounds FieldGrid::cell(std::string_view caption, std::string_view name, int span) {
  const forms::Bounds b = take(span, kControlHeight);
  captionOver(caption, name, b);
  return b;
}

template <class T>
T& FieldGrid::bound(std::string_view caption, std::string_view column, int span, int height) {
  const forms::Bounds b = take(span, height);
  captionOver(caption, column, b);
  T& control = page_.add<T>("db" + std::string(column));
  control.setBounds(b.left, b.top, b.width, b.height);
  control.setDataSource(&source_);
  control.setDataField(std::string(column));
  return control;
}

forms::DBEdit& FieldGrid::edit(std::string_view caption, std::string_view column, int span) {
  return bound<forms::DBEdit>(caption, column, span, kControlHeight);
}

forms::DBMemo& FieldGrid::memo(std::string_view caption, std::string_view column, int span, int height) {
  return bound<forms::DBMemo>(caption, column, span, height);
}

forms::DBCheckBox& FieldGrid::check(std::string_view caption, std::string_view column, int span) {
  // The empty caption creates no label but still leaves its strip blank, which keeps the box level
  // with the tops of the edits beside it.
  forms::DBCheckBox& box = bound<forms::DBCheckBox>({}, column, span, 17);
  box.setCaption(caption);
  box.setValueChecked("S");
  box.setValueUnchecked("N");
  return box;
}

forms::DBLookupComboBox& FieldGrid::lookup(std::string_view caption, std::string_view column, db::DataSource& list,
                                           std::string_view key, std::string_view shown, int span) {
  const forms::Bounds b = take(span, kControlHeight);
  captionOver(caption, column, b);
  auto& combo = page_.add<forms::DBLookupComboBox>("db" + std::string(column));
  combo.setBounds(b.left, b.top, b.width, b.height);
  combo.bind(&source_, std::string(column), &list, std::string(key), std::string(shown));
  return combo;
}

forms::Control& FieldGrid::place(std::string_view caption, forms::Control& control, int span, int height) {
  const forms::Bounds b = take(span, height);
  captionOver(caption, control.name(), b);
  control.setBounds(b.left, b.top, b.width, b.height);
  return control;
}

}  // namespace lumenar::core
