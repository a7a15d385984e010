#pragma once
// Money a cash desk already took for a title that stays open: the cashier
// received it into a portfolio the bank clears later, so BAIXA waits for the
// compensation while CODCAIXA names who took the money. Such a title must
// never reach the client as a bank slip nor the bank in a remittance file,
// or the client could pay it twice; the slip issue and the remittance ask
// here before they number anything.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

// The titles among those given (in their order) that a cash desk received and
// that are still open.
std::vector<std::int64_t> receivedAtDesk(db::Transaction& tr, std::span<const std::int64_t> titles);

// Why a slip or a remittance refuses those titles; empty for none.
std::string receivedAtDeskRefusal(const std::vector<std::int64_t>& titles);

}  // namespace lumenar::finance
