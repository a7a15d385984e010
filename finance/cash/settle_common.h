#pragma once
// What the cash desk's settlements share: their refusal texts, the stamp they
// append to what they settle, and the check that the marked rows are still
// the ones the settlement started from once it completes.
//
// Life cycle of a settlement (receipt, payment, pending entry). The marked
// rows are checked and totalled; a savepoint opens the unit; the first cash
// entry is written and the classification dialog adds the others, all
// uncommitted. Completed: the marked rows are locked and checked again, then
// stamped and settled, and one commit-retaining makes the unit durable before
// anything is asked or printed. Given up ("Sair", Esc, the close box), refused
// at the check, or failed: back to the savepoint, so nothing of this
// settlement stays and nothing written before it is touched.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "finance/titles/title_side.h"
#include "platform/base/datetime.h"
#include "platform/base/decimal.h"
#include "platform/db/value.h"

namespace lumenar::db {
class Transaction;
}
namespace lumenar::forms {
class Dialogs;
}

namespace lumenar::finance::settle {

inline constexpr const char* kAlreadySettled = "Conta já baixada ou não foi selecionado pedido";
inline constexpr const char* kSelectionChanged =
    "A seleção mudou durante a baixa (outro terminal alterou os títulos selecionados). Nada foi baixado: confira "
    "a seleção e baixe novamente.";

// A CONFIGURA switch, trimmed ("S", "N" or empty).
std::string configSwitch(db::Transaction& tr, std::string_view column);

// Who settles: the session's user.
struct Settler {
  std::int64_t code = 0;
  std::string name;
};
Settler settler(db::Transaction& tr, std::int64_t userCode);
// " Usuario 1 Ana Baixa 13/12/2026 14:05:09", appended to a settled title's OBS.
std::string settlementStamp(const Settler& who, const Timestamp& now);

// The rows a terminal marked in one table, as a settlement sees them.
struct MarkedRows {
  std::int64_t count = 0;
  Decimal total;
  std::int64_t settled = 0;   // rows with a BAIXA after 01/01/1900
  std::int64_t received = 0;  // open titles whose money already moved (desk_receipt.h)
  friend bool operator==(const MarkedRows&, const MarkedRows&) = default;
};
enum class Marked { Receivables, Payables };
// The table and its mark column: fixed texts of our own, never input.
struct MarkedTable {
  const char* name;
  const char* mark;
};
MarkedTable tableOf(Marked table);
TitleSide sideOf(Marked table);
// The receivables carry the terminal number, the payables its name.
MarkedRows markedRows(db::Transaction& tr, Marked table, const db::Value& mark);
// Locks the marked rows against other terminals until the unit ends (a lock
// conflict throws) and reads them again.
MarkedRows lockMarkedRows(db::Transaction& tr, Marked table, const db::Value& mark);

// Why the terminal's marked titles are not paid or received: the open ones
// whose money already moved, named (an open receivable a cash entry holds,
// the counter sale's or a receipt into a portfolio the bank settles; a
// payable the desk paid so, or bank movements pay in full).
std::string alreadyPaidRefusal(db::Transaction& tr, Marked table, const db::Value& mark);

// Clears the mark from the rows of this mark that are settled; gives how many.
std::int64_t releaseSettledMarks(db::Transaction& tr, Marked table, const db::Value& mark);

// The marked rows' codes and OBS, read whole before any of them is written.
struct MarkedNote {
  std::int64_t codigo = 0;
  std::string obs;
};
std::vector<MarkedNote> markedNotes(db::Transaction& tr, Marked table, const db::Value& mark);

// The entries a settlement's unit wrote, oldest first: from its first one to
// the one that completed the classification, those of its terminal naming
// the same title as the first.
std::vector<std::int64_t> unitEntries(db::Transaction& tr, std::int64_t first, std::int64_t last);

// Runs body as one unit under a savepoint; body commits (retaining) and gives
// true when the settlement completed. A body that gives false, a lock
// conflict on the way (another terminal holds a marked row: kSelectionChanged
// is shown) or any other failure (rethrown) undoes the unit. reread runs in
// every case, since lists may hold rows the unit wrote or undid.
bool runUnit(db::Transaction& tr, forms::Dialogs& dialogs, const std::function<void()>& reread,
             const std::function<bool()>& body);

}  // namespace lumenar::finance::settle
