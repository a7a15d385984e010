#pragma once
// Small steps the finance windows share around one user action: a date asked
// in an input box, and one unit of work on the shared transaction.
#include <functional>
#include <optional>
#include <string_view>

#include "platform/base/datetime.h"

namespace lumenar::forms {
class Dialogs;
}
namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

// The typed date, or nothing when the user cancelled or typed something that
// is not a date (told, nothing done).
std::optional<Date> askDate(forms::Dialogs& dialogs, std::string_view caption, std::string_view prompt,
                            Date suggested);

// Runs work in one savepoint; a row another workstation holds undoes it and
// tells "Registro em uso por outro usuário". True when the work was kept.
bool runUnit(db::Transaction& tr, forms::Dialogs& dialogs, const std::function<void()>& work);

}  // namespace lumenar::finance
