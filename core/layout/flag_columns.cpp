/*
 * Stacks one-character flag fields down a column and goes on in a new column to the right when the
 * next field would pass the bottom. Each public method works out its height, takes a slot from
 * next() and places its controls inside it. The position is shared, so fields follow the order of
 * the calls.
 */
#include "core/layout/flag_columns.h"

#include <algorithm>
#include <string>

#include "core/layout/long_caption.h"

namespace lumenar::core {
namespace {

constexpr int kCheckRow = 14;
constexpr int kComboRow = 34;
constexpr int kEditRow = 22;
constexpr int kTwoLineEditRow = 30;
constexpr int kNumberWidth = 28;
constexpr int kEditWidth = 22;

}  // namespace

FlagColumns::FlagColumns(forms::Control& parent, db::DataSource& source, int columnWidth, int bottom, int left, int top)
    : parent_(parent), source_(source), columnWidth_(columnWidth), bottom_(bottom), left_(left), top_(top), y_(top) {}

forms::Bounds FlagColumns::next(int height) {
  // With bottom 100 and y_ at 80, a 22-high slot would end at 102 and so opens a new column. The
  // second test keeps a slot taller than a whole column at the top of the current one, where
  // moving on would only leave an empty column behind.
  if (y_ + height > bottom_ && y_ > top_) {
    x_ += columnWidth_;
    y_ = top_;
  }
  last_ = {left_ + x_, y_, columnWidth_ - 8, height};
  y_ += height;
  return last_;
}

forms::DBCheckBox& FlagColumns::check(std::string_view column, std::string_view caption, int height) {
  // The height passed is a minimum that a long caption can raise. The width measured has to stay
  // the one next() gives its slots, or the height would be worked out for another wrapping.
  const forms::Bounds b = next(std::max(height, checkHeight(caption, columnWidth_ - 8, kCheckRow)));
  auto& box = parent_.add<forms::DBCheckBox>("chk" + std::string(column));
  placeCheck(box, caption, b, kCheckRow);
  box.setDataSource(&source_);
  box.setDataField(std::string(column));
  box.setValueChecked("S");
  box.setValueUnchecked("N");
  return box;
}

forms::DBComboBox& FlagColumns::combo(std::string_view column, std::string_view number, std::string_view title,
                                      std::span<const std::string_view> items) {
  const forms::Bounds b = next(kComboRow);
  auto& numberLabel = parent_.add<forms::Label>("lb" + std::string(column));
  numberLabel.setCaption(number);
  numberLabel.setBounds(b.left, b.top + 16, kNumberWidth, 14);
  auto& titleLabel = parent_.add<forms::Label>("lt" + std::string(column));
  titleLabel.setCaption(title);
  titleLabel.setBounds(b.left + kNumberWidth, b.top, b.width - kNumberWidth, 14);
  auto& box = parent_.add<forms::DBComboBox>("cb" + std::string(column));
  box.setStyle(forms::ComboStyle::DropDownList);
  box.setStoreFirstChar(true);
  for (std::string_view item : items) box.items().add(item);
  // The box is 260 wide whatever the column: with the 28 for the number and the 8 between columns,
  // columnWidth_ must be at least 296 for it to stay inside its slot.
  box.setBounds(b.left + kNumberWidth, b.top + 14, 260, 20);
  box.setDataSource(&source_);
  box.setDataField(std::string(column));
  return box;
}

// A caption longer than the column wraps beside the edit.
forms::DBEdit& FlagColumns::edit(std::string_view column, std::string_view caption) {
  // The width left for the caption: a column of 300 leaves 266 after the gap between columns, the
  // edit and the space beside it.
  const int captionWidth = columnWidth_ - 8 - kEditWidth - 4;
  const bool twoLines = needsTwoLines(caption, captionWidth);
  const forms::Bounds b = next(twoLines ? kTwoLineEditRow : kEditRow);
  auto& edit = parent_.add<forms::DBEdit>("ed" + std::string(column));
  // Centres the edit against a two-line caption: the 30-high slot lowers it by 4, the 22-high one
  // by 0.
  edit.setBounds(b.left, b.top + (b.height - kEditRow) / 2, kEditWidth, 20);
  edit.setMaxLength(1);
  edit.setDataSource(&source_);
  edit.setDataField(std::string(column));
  auto& label = parent_.add<forms::Label>("lb" + std::string(column));
  label.setCaption(caption);
  label.setWordWrap(twoLines);
  label.setBounds(b.left + kEditWidth + 4, twoLines ? b.top : b.top + 3, captionWidth, twoLines ? b.height : 14);
  return edit;
}

// The column only names the label, and nothing is bound to it. combo() and edit() build the same
// "lb" name, so a column used there gives a second label of that name here.
forms::Label& FlagColumns::caption(std::string_view column, std::string_view text) {
  const forms::Bounds b = next(kCheckRow);
  auto& label = parent_.add<forms::Label>("lb" + std::string(column));
  label.setCaption(text);
  label.setBounds(b.left, b.top, b.width, kCheckRow);
  return label;
}

}  // namespace lumenar::core
