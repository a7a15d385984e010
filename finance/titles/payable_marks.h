#pragma once
// The per-terminal selection mark of payables: CONTAPAG.SELECIONA holds the
// whole name of the terminal that marked the row (empty or null: unmarked).
// The cash desk and the payables window toggle it the same way: a row another
// terminal holds is taken over without a question, and only a lock conflict
// (another attachment changing the row) refuses the toggle.
#include <cstdint>
#include <string>
#include <string_view>

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

// CONTAPAG.SELECIONA's width.
inline constexpr std::size_t kPayableMarkWidth = 30;

// Why this terminal cannot mark payables ("Defina um terminal" without a name,
// a name longer than the column); empty when it can.
std::string payableMarkRefusal(std::string_view terminal);

enum class PayableToggle { Marked, Unmarked, Gone, InUse };

// Toggles the terminal's mark on one payable, read afresh: marks it when the
// row does not carry this terminal's mark (taking another terminal's over),
// unmarks it otherwise. Commits (retaining) when something changed.
PayableToggle togglePayableMark(db::Transaction& tr, std::int64_t codigo, std::string_view terminal);

}  // namespace lumenar::finance
