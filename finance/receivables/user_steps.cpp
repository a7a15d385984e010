/*
 * Asks for dates and runs database work as units that are kept or undone whole. Both public
 * runners pass through unitOfWork, which turns a lock conflict into a message and false and lets
 * other errors reach the caller. The value check stands apart: callers run it before posting an
 * edited title and must not post when it gives false.
 */
#include "finance/receivables/user_steps.h"

#include <string>

#include "finance/titles/desk_receipt.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/lock_retry.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/db/value.h"
#include "platform/forms/dialogs.h"

namespace lumenar::finance {

std::optional<Date> askDate(forms::Dialogs& dialogs, std::string_view caption, std::string_view prompt,
                            Date suggested) {
  std::string typed = toBr(suggested);
  if (!dialogs.inputQuery(caption, prompt, typed)) return std::nullopt;
  std::string text = typed;
  // Text of blanks alone becomes empty: the first search gives npos and erases everything, then
  // npos + 1 wraps to 0 in the second erase.
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  try {
    return db::toDate(db::Value{text});
  } catch (const db::ConversionError&) {
    dialogs.message("'" + typed + "' não é uma data válida");
    return std::nullopt;
  }
}

namespace {

bool unitOfWork(db::Transaction& tr, forms::Dialogs& dialogs, const std::function<void()>& work, bool commit) {
  try {
    // Declared inside the try, so its destructor has run before the catch block tells the user
    // about the lock.
    db::Savepoint unit(tr);
    work();
    if (!commit) {
      unit.release();
      return true;
    }
    tr.commitRetaining();
    // Reached only once the commit has returned; a commit that throws leaves the savepoint in
    // charge of the unit.
    unit.endedByCommit();
  } catch (const db::DbError& e) {
    if (!e.isLockConflict()) throw;
    dialogs.message(db::kRowInUse);
    return false;
  }
  return true;
}

}  // namespace

bool runUnit(db::Transaction& tr, forms::Dialogs& dialogs, const std::function<void()>& work) {
  return unitOfWork(tr, dialogs, work, false);
}

bool commitUnit(db::Transaction& tr, forms::Dialogs& dialogs, const std::function<void()>& work) {
  return unitOfWork(tr, dialogs, work, true);
}

bool valueCoversPayments(forms::Dialogs& dialogs, db::DataSet& title, TitleSide side) {
  if (title.state() != db::DataSetState::Edit) return true;
  const db::Field& code = title.fieldByName("CODIGO");
  if (code.isNull()) return true;
  db::Field& valor = title.fieldByName("VALOR");
  db::Transaction& tr = title.transaction();
  // An empty VALOR is checked as zero, so clearing the field does not get round the rule.
  const std::string refused =
      titleValueRefusal(tr, side, code.asInt64(), valor.isNull() ? Decimal() : valor.asDecimal());
  if (refused.empty()) return true;
  valor.setValue(db::selectValue(tr,
                                 side == TitleSide::Receivable ? "select valor from contarec where codigo=:c"
                                                               : "select valor from contapag where codigo=:c",
                                 {{"c", code.asInt64()}}));
  dialogs.message(refused);
  return false;
}

}  // namespace lumenar::finance
