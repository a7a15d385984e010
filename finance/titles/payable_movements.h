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
#include "platform/base/decimal.h"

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

// A stored movement's money fields as an edit leaves them: the payable it
// pays (0 for none) and its amounts.
struct MovementMoney {
  std::int64_t pedido = 0;
  Decimal valordeb, valorcre;
};
// Why an edit may not give the stored movement these money fields; empty
// when they are unchanged or may change. A movement the bank cleared keeps
// them; one paying a settled payable keeps its payable and debit until the
// payable's "Estorno". A pending one's new payable and debit are the payment
// rule's (desk_receipt.h: payableAmountRefusal), which its caller asks.
std::string movementChangeRefusal(db::Transaction& tr, std::int64_t movement, const MovementMoney& edited);

// Why the payables may not be deleted: a bank movement pays one of them, or
// the cash book holds money paid for one (its "Estorno" gives it back
// first). Empty when they may.
std::string payablesDeletionRefusal(db::Transaction& tr, std::span<const std::int64_t> payables);

// The bank cleared the movement on the day: gives 1, or 0 when it was
// cleared already. Does not commit.
std::int64_t clearMovement(db::Transaction& tr, std::int64_t movement, Date day);
// The bank window's payable "Baixa": the movements that pay it are its
// money, so the settlement writes none. Gives 1, or 0 when it was settled
// already (a date after 01/01/1900). Does not commit.
std::int64_t settlePaidPayable(db::Transaction& tr, std::int64_t payable, Date day);

}  // namespace lumenar::finance
