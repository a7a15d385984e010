/*
 * Checks typed whole numbers by letting the database layer convert them and turning its conversion
 * error into an empty result; the edit uses this check when focus leaves it.
 */
#include "core/layout/whole_number_edit.h"

#include "platform/db/error.h"
#include "platform/db/value.h"
#include "platform/forms/dialogs.h"

namespace lumenar::core {

std::optional<std::int64_t> wholeNumber(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  try {
    return db::toInt64(db::Value(std::string(text)));
  } catch (const db::ConversionError&) {
    return std::nullopt;
  }
}

WholeNumberEdit::WholeNumberEdit(forms::Control& parent, std::string name, forms::Dialogs& dialogs, std::string message)
    : DBEdit(parent, std::move(name)), dialogs_(dialogs), message_(std::move(message)) {}

void WholeNumberEdit::exit() {
  // Blank text passes, so a column can be emptied, and so does text the user has not changed.
  if (modified() && text().find_first_not_of(' ') != std::string::npos && !wholeNumber(text())) {
    dialogs_.message(message_);
    // Must come before the base exit, which would otherwise meet the text that cannot be
    // converted.
    refresh();
  }
  DBEdit::exit();
}

}  // namespace lumenar::core
