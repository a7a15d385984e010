#include "finance/titles/payable_marks.h"

#include "platform/base/codepage.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::finance {

std::string payableMarkRefusal(std::string_view terminal) {
  if (terminal.empty()) return "Defina um terminal";
  if (utf8Length(terminal) <= kPayableMarkWidth) return {};
  return "O nome do terminal \"" + std::string(terminal) +
         "\" tem mais de 30 caracteres e não cabe na seleção das contas a pagar. Encurte o nome do terminal.";
}

// The update names the holder just read: when another terminal changed the
// mark meanwhile, the toggle is decided again on the new holder.
PayableToggle togglePayableMark(db::Transaction& tr, std::int64_t codigo, std::string_view terminal) {
  constexpr int kAttempts = 10;  // only terminals racing on the same mark reach it
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const db::Value fresh =
        db::selectValue(tr, "select coalesce(seleciona, '') from contapag where codigo=:c", {{"c", codigo}});
    if (db::isNull(fresh)) return PayableToggle::Gone;
    const std::string held = db::toText(fresh);
    const bool marking = held != terminal;
    db::Value mark;  // null unmarks
    if (marking) mark = std::string(terminal);
    try {
      if (db::execute(tr, "update contapag set seleciona=:m where codigo=:c and coalesce(seleciona, '')=:held",
                      {{"m", mark}, {"c", codigo}, {"held", held}}) == 0)
        continue;
      tr.commitRetaining();
    } catch (const db::DbError& e) {
      if (!e.isLockConflict()) throw;
      return PayableToggle::InUse;
    }
    return marking ? PayableToggle::Marked : PayableToggle::Unmarked;
  }
  return PayableToggle::InUse;
}

}  // namespace lumenar::finance
