#pragma once
// A date asked in an input box: the typed date, or nothing when the user
// cancelled or typed something that is not a date (told, nothing done).
#include <optional>
#include <string_view>

#include "platform/base/datetime.h"

namespace lumenar::forms {
class Dialogs;
}

namespace lumenar::finance {

std::optional<Date> askDate(forms::Dialogs& dialogs, std::string_view caption, std::string_view prompt,
                            Date suggested);

}  // namespace lumenar::finance
