#pragma once
// The comanda at the cash desk: the items (sale lines) of a client's open tab
// that carry this terminal's mark, added, changed and removed by the cashier.
//
// Life of a comanda order. "Inc.Pedido" + "OK-F6" opens a new order (the
// atomic sale number) with one line ('V', 'R', marked) and one receivable
// ("01/01", "Incluído no caixa", marked): both join the terminal's running
// selection until the settlement takes them or the cashier deletes the item.
// Every line keeps its kind's sign (core/funcoes/line_stock.h): a change
// moves the receivable by the change of the line's money (a return's total
// takes away, an exchange's or a gift's counts nothing) and the stock by the
// change of the line's term in the recount, on the quantity the line stores.
// A deletion undoes both, deleting the order's one receivable when the line
// was all it held.
//
// A line is changed or deleted here only while its order is still an open
// tab: exactly one receivable, "01/01", open, with no money of it in the
// cash book nor taken at a desk, and no live fiscal document (an NF-e that
// waits for the state or stands, a number, a coupon). Otherwise the cashier
// is told which document or which receipt to undo first, and nothing moves:
// the receipt's "Estorno" gives the client's money back exactly, and the
// tab is open again. Quantities are above zero and carry no more places than
// the product's quantity may (DECIMAIS, else the line's three).
//
// Inclusions ("Cxi") and deletions ("Cxe") are logged in OCORRENCIAS for the
// cash adjustments report. Each operation is one unit: the caller runs it in
// a savepoint; stock moves are relative updates, safe beside other terminals.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

// The receivable current on the cash desk's list: the client, seller and
// classification a new comanda order takes.
struct ComandaOwner {
  std::int64_t codigo = 0, pedido = 0, codcli = 0, vendedor = 0, empresa = 0, condpagto = 0;
  std::int64_t grupocta = 0, ctagrupo = 0, subctagpo = 0, bancocart = 0, cartbanco = 0;
};
// Reads the receivable; nothing when it is gone.
std::optional<ComandaOwner> readComandaOwner(db::Transaction& tr, std::int64_t title);

struct ComandaActor {
  std::string userName;
  std::string terminal;  // the terminal name
  int terminalNumber = 0;
  Timestamp now{};
};

// "Inc. " / "Exc. " + the user's name padded to 15 + " Cli." + the client
// with zeros to 6 + " R$ " and the amount, padded on the left to 15.
std::string occurrenceNote(std::string_view kind, const std::string& userName, std::int64_t client,
                           const Decimal& amount);

struct NewItem {
  std::int64_t produto = 0;
  Decimal qtde, unitario, custo;  // custo: the product's unit cost
};

// Why the typed quantity or unit price may not go on a line of the product:
// below zero, or more places than the product's quantity may carry. Empty
// when it may.
std::string comandaQuantityRefusal(db::Transaction& tr, std::int64_t produto, const Decimal& qtde,
                                   const Decimal& unitario);

enum class ComandaOutcome {
  Done,
  Missing,  // the line is gone
  Refused,  // refusal says why; nothing was written
};
struct ComandaResult {
  ComandaOutcome outcome = ComandaOutcome::Missing;
  std::string refusal;
  std::int64_t pedido = 0;  // the order made or changed
};

// A new comanda order for the owner's client: sale line, receivable, stock
// and the "Cxi" log.
ComandaResult includeComandaOrder(db::Transaction& tr, const ComandaOwner& owner, const NewItem& item,
                                  const ComandaActor& who);

enum class ComandaStep { Change, Deletion };
// Why a line of the order may not be changed or deleted here (see above);
// empty when it may. Reads the order's rows as they stand.
std::string comandaChangeRefusal(db::Transaction& tr, std::int64_t pedido, ComandaStep step);

// Changes quantity and unit price of one line; the order's "01/01" receivable
// and the stock follow it by the line's kind.
ComandaResult changeComandaItem(db::Transaction& tr, std::int64_t line, const Decimal& qtde, const Decimal& unitario);

// Deletes one line of a comanda order, giving its stock back and taking its
// money off the receivable (deleting it when the line was all it held).
ComandaResult deleteComandaItem(db::Transaction& tr, std::int64_t line, const ComandaActor& who);

}  // namespace lumenar::finance
