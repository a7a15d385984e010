#pragma once
// What the payables window does to payables, free of the window: settling the
// marked ones, undoing a settlement, deleting an instalment or a whole
// purchase with its log, moving a purchase to another supplier, and the
// purchase items' delivery and pending entries. None of these commits unless
// it says so; each multi-row change runs in one unit.
//
// Purchase number 1 holds the payables typed outside any purchase: it is never
// deleted, and no change of a payable reaches purchase items through it (nor
// through 0, a payable without a purchase).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "finance/receivables/title_operations.h"
#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

inline bool hasPurchaseItems(std::int64_t pedido) { return pedido > 1; }

// One payable as read when an action started: the deletion and its log act
// on it even when the list has moved since.
struct PayableSnapshot {
  std::int64_t codigo = 0, pedido = 0, codcli = 0, vendedor = 0, empresa = 0, nota = 0;
  std::int64_t grupocta = 0, ctagrupo = 0, subctagpo = 0, bancocart = 0, cartbanco = 0, condpagto = 0;
  std::string parcela, nome, obs;
  Decimal valor;
  std::optional<Date> emissao, vencto, baixa;
};
std::optional<PayableSnapshot> readPayable(db::Transaction& tr, std::int64_t codigo);

// The settlement note appended to a payable's notes: the trimmed notes, " Bx ",
// the user's name, the date and the time, cut to the column's 200 characters.
std::string payableSettlementNote(const std::string& notes, const Actor& who);

// The payables of a purchase, by code.
std::vector<std::int64_t> purchasePayables(db::Transaction& tr, std::int64_t pedido);

// The payables "Baixar" takes: those this terminal marked, else the one
// current in the list.
std::vector<std::int64_t> payablesToSettle(db::Transaction& tr, const std::string& terminal,
                                           std::optional<std::int64_t> current);
// Settles, in one unit, the payables given that are still open, locking and
// reading each again; a payable settled before keeps its settlement. Clears
// this terminal's marks in the same unit. Does not commit. Gives the payables
// settled, in the given order.
std::vector<PayableSnapshot> settlePayables(db::Transaction& tr, const std::vector<std::int64_t>& codes, Date date,
                                            const Actor& who);

enum class PayableReversal { Done, Missing, Open };
struct PayableReverted {
  PayableReversal outcome = PayableReversal::Missing;
  Decimal givenBack;  // what came back to the cash
};
// Reopens a settled payable, or one whose money left through the cash desk
// while it stays open: BAIXA and CODCAIXA cleared, the entries its payment
// wrote given back once each (none when it wrote none); the notes stay.
PayableReverted reversePayable(db::Transaction& tr, std::int64_t codigo, const Actor& who);
// What the window says of a reversal done: the money it gave back, if any.
std::string payableReversalText(const Decimal& givenBack);

// Items of a purchase (0 for the reserved numbers).
std::int64_t purchaseItemCount(db::Transaction& tr, std::int64_t pedido);
void deletePayable(db::Transaction& tr, std::int64_t codigo);
// Deletes, in one unit, every payable and item of the payable's purchase,
// recomputes the stock of each product the items held (recalc, once per
// product), and writes the log: the "Cpa Exc Ped" cash entry and the
// CANCELAOS row "Ped.Compra" with the motive. Does not commit.
void deleteWholePurchase(db::Transaction& tr, const PayableSnapshot& payable, std::int64_t motivo, const Actor& who,
                         const std::function<void(std::int64_t product)>& recalc);
// "Cpa Exc Ped " + purchase + "/Cod" + payable + "/Nf" + invoice.
std::string purchaseDeletionDescription(const PayableSnapshot& payable);

// Moves the payable to another supplier, with the items of its purchase
// (a real purchase only), in one unit. Does not commit.
void changePayableSupplier(db::Transaction& tr, std::int64_t codigo, std::int64_t pedido, std::int64_t supplier);
// The payment condition of the payable copied to its purchase's items.
void copyConditionToItems(db::Transaction& tr, std::int64_t pedido, std::int64_t condpagto);

// "Total" of the items page: the items' sum, the payables' sum, and the
// difference (discount or addition).
struct PurchaseTotals {
  Decimal items, payables, difference;
};
PurchaseTotals purchaseTotals(db::Transaction& tr, std::int64_t pedido);

// "Ativar Compra": the pending items of one purchase (or the one item) become
// entered with the date and time given, and each product's stock is
// recomputed (recalc) in the same unit. Gives how many items were activated.
std::int64_t activatePendingItems(db::Transaction& tr, std::optional<std::int64_t> pedido,
                                  std::optional<std::int64_t> item, Timestamp when,
                                  const std::function<void(std::int64_t product)>& recalc);

}  // namespace lumenar::finance
