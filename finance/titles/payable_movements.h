#pragma once
// Bank movements (cheques) that pay payables, as the roads that delete either
// side see them. A movement paying a payable is money promised or gone for
// that bill: the payable, or the purchase holding it, is not deleted under it
// (the cheque would then settle a bill that no longer exists), and a movement
// the bank already cleared, or whose payable is settled by it, is not deleted
// either (the bill would be paid again and the money vanish from the bank
// book). Cancelling runs the other way: the payable's "Estorno" first.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/base/datetime.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

struct PayingMovement {
  std::int64_t payable = 0, movement = 0, cheque = 0;  // cheque 0: none
};
// The first movement (by code) paying one of the payables.
std::optional<PayingMovement> movementPaying(db::Transaction& tr, std::span<const std::int64_t> payables);
// "A conta a pagar 21 é paga pelo lançamento bancário 5 (cheque 901): ..."
std::string payableDeletionRefusal(const PayingMovement& paying);

// Why the movement may not be deleted; empty when it may.
std::string movementDeletionRefusal(db::Transaction& tr, std::int64_t movement);

// The bank cleared the movement on the day: gives 1, or 0 when it was
// cleared already. Does not commit.
std::int64_t clearMovement(db::Transaction& tr, std::int64_t movement, Date day);
// The bank window's payable "Baixa": the movements that pay it are its
// money, so the settlement writes none. Gives 1, or 0 when it was settled
// already (a date after 01/01/1900). Does not commit.
std::int64_t settlePaidPayable(db::Transaction& tr, std::int64_t payable, Date day);

}  // namespace lumenar::finance
