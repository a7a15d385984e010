#pragma once
// What the sale-lines page of the receivables window does to a confirmed
// sale, free of the window: split a line, swap its product, set pick-up or
// delivery, delete it, refresh the sale's costs and change its seller. None
// commits; the window runs each in one savepoint and commits as it decides.
//
// A line's money follows its quantity at the columns' precision (two places,
// half to even); the sale's titles change only where an operation says so.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "finance/receivables/title_operations.h"
#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

struct SaleLine {
  std::int64_t codigo = 0, pedido = 0, produto = 0;
  Decimal qtde, unitario, total, devolucao, itemvlcompra;
  std::string statusstr;
  bool invoiced = false;  // NOTA or CUPOM above 0
};
std::optional<SaleLine> readLine(db::Transaction& tr, std::int64_t codigo);

// The two quantities cover the line (both above 0, adding up to QTDE) and the
// line is not wholly returned.
bool canSplit(const SaleLine& line, const Decimal& q1, const Decimal& q2);
// The line keeps q1 and the returned quantity up to q1; a new line copied from
// it takes q2 and the rest of the returned quantity, with the line's commission
// percent and status; the purchase value is shared by quantity. Gives the new line.
std::int64_t splitLine(db::Transaction& tr, const SaleLine& line, const Decimal& q1, const Decimal& q2);

// The note a swap leaves on the sale's first open title ("Trocado item em ...").
std::string swapNote(Date today);
// Puts the new product on the line. The sale's first open title gets the note
// (the difference is 0); with no open title, a title of 0,00 with the note is
// added, copied from the sale's last title. Both products' stock is
// recomputed (recalc, once each).
void swapProduct(db::Transaction& tr, const SaleLine& line, std::int64_t newProduct, Date today,
                 const std::function<void(std::int64_t)>& recalc);

bool deliveryConfirmed(const SaleLine& line);
void setPickup(db::Transaction& tr, std::int64_t line);
void setDelivery(db::Transaction& tr, std::int64_t line, Date when);

enum class LineDeletion { Done, Missing, Invoiced, TitleShort, ReceivedAtDesk };
// Deletes the line, takes its total from the title (which must be open, of the
// line's sale and worth at least the total), logs "Item exc ..." in the cash
// ledger and recomputes the product's stock. A title whose money a cash desk
// or the counter already took (desk_receipt.h) keeps its value: the money
// would stay in the cash for a smaller bill.
LineDeletion deleteLine(db::Transaction& tr, std::int64_t line, std::int64_t title, const Actor& who,
                        const std::function<void(std::int64_t)>& recalc);

enum class CostRefresh { Done, NoInstalments };
// Each line's cost from its product, and each title of the sale its share of
// the total cost over the condition's instalments (refused before writing when
// the condition has none).
CostRefresh refreshCosts(db::Transaction& tr, std::int64_t pedido, std::int64_t condpagto);

// The seller of the whole sale or of one line; the titles keep theirs. A
// line whose commission was paid keeps its seller, whom the pay-off paid: a
// change that would take one is refused before writing.
enum class SellerChange { Done, CommissionPaid };
SellerChange changeSeller(db::Transaction& tr, std::int64_t pedido, std::int64_t line, std::int64_t vendedor,
                          bool wholeSale);

}  // namespace lumenar::finance
