#pragma once
// Small steps the finance windows share around one user action: a date asked
// in an input box, and one unit of work on the shared transaction, kept for
// the transaction's next commit or committed at once.
#include <functional>
#include <optional>
#include <string_view>

#include "finance/titles/title_side.h"
#include "platform/base/datetime.h"

namespace lumenar::forms {
class Dialogs;
}
namespace lumenar::db {
class DataSet;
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

// The same unit, committed (retaining) before its savepoint ends: other
// workstations see all of it at once, a crash after it loses none of it, and
// a failure anywhere, the commit included, leaves none of it written. A row
// another workstation holds tells "Registro em uso por outro usuário" and
// gives false; any other error is raised again once the unit is undone.
bool commitUnit(db::Transaction& tr, forms::Dialogs& dialogs, const std::function<void()>& work);

// A title's record about to be posted keeps a value that covers the money
// already moved for it (desk_receipt.h: titleValueRefusal). Refused, the
// value comes back as stored and the refusal is told; true when it may be
// posted. A new record has moved nothing yet.
bool valueCoversPayments(forms::Dialogs& dialogs, db::DataSet& title, TitleSide side);

}  // namespace lumenar::finance
