#pragma once
// The purchase number: each purchase (an entry into stock, a payable typed in
// the payables window, a carrier's CT-e) inserts one SEQCOMPRA row (COMPRA = 1)
// whose CODIGO, drawn from the generator SEQCOMPRA by the insert itself, is the
// number. The number belongs to the insert that drew it, so two workstations
// never share one; a unit undone leaves the generator's value used. Number 1 is
// reserved for payables outside any purchase. Each caller commits as it needs.
#include <cstdint>

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

// Inserts the row on the caller's transaction and gives the number (above 0).
std::int64_t newPurchaseNumber(db::Transaction& tr);

}  // namespace lumenar::finance
