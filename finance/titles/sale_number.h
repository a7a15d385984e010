#pragma once
// The sale number: each sale inserts one SEQVENDA row (VENDA = 1) whose
// CODIGO, drawn from the generator SEQVENDA by the insert itself, is the
// number. The number belongs to the insert that drew it, so two terminals
// confirming at once never share one; the row goes away with the caller's
// unit when that is undone (the generator's value stays used). Used by the
// sale confirmation, the receivables window's "Novo" and the service order;
// each caller commits as it needs.
#include <cstdint>

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

// The order number of the stock adjustments (the recount's lines); no sale has it.
inline constexpr std::int64_t kStockAdjustmentOrder = 1;

// Inserts the row on the caller's transaction and gives the number (above 1).
std::int64_t newSaleNumber(db::Transaction& tr);

// Writes again the row of a number drawn earlier whose row went with an
// undone unit: a posting run again after a lock conflict keeps its number,
// and one given up leaves the number taken, without lines, where every
// terminal sees it.
void retakeSaleNumber(db::Transaction& tr, std::int64_t number);

}  // namespace lumenar::finance
