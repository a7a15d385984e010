#pragma once
// The stock recount's adjustment: a product's balance is never typed over; it
// is brought to the counted quantity by one sale line for the difference,
// under the payment condition "Acerto de estoque" ("V" takes stock out, "D"
// brings it back). The product row is locked and the balance recomputed under
// the lock, so two terminals counting one product at once both end on the
// count (the second finds nothing left to adjust). The same unit writes the
// product's stock after the adjustment into PRODUTOS.ESTOQUE and commits it;
// showing a balance only reads, so the window holds no lock on a product
// other terminals are selling.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/decimal.h"

namespace lumenar::core {
struct Session;
}

namespace lumenar::sales {

// Which balance the count is compared with.
enum class BalanceBy { SaleDate, DeliveryDate };

struct RecountRequest {
  std::int64_t produto = 0;
  std::int64_t empresa = 0;  // company of the adjustment line
  bool onlyThisCompany = false;  // balance of that company only (else all companies)
  BalanceBy by = BalanceBy::SaleDate;
  std::optional<Decimal> counted;  // nothing: no adjustment line
  std::optional<Decimal> minimum;  // nothing: QTMINIMA unchanged
  std::int64_t codpagto = 0;       // the condition "Acerto de estoque"
};

struct RecountResult {
  Decimal difference;  // balance - count under the lock; zero: no line written
  bool minimumChanged = false;
};

// The balance the window shows; nothing is written.
Decimal recountBalance(core::Session& session, const RecountRequest& request);

// One unit on a savepoint, committed at its end; a lock held by another
// terminal is waited for and retried. Gives the user's text of a failure
// (nothing written), empty when committed.
std::string applyRecount(core::Session& session, const RecountRequest& request, RecountResult& result);

// CODIGO of the condition named "Acerto de estoque" in any letter case.
std::optional<std::int64_t> adjustmentCondition(core::Session& session);

}  // namespace lumenar::sales
