#pragma once
// Money already moved for a title that stays open until its portfolio
// settles it. A receivable: a cash desk received it into a portfolio the bank
// clears later, so BAIXA waits for the compensation while CODCAIXA names who
// took the money. A payable, the same rule on the other side: a cash desk
// paid it through such a portfolio (CODCAIXA names who paid), or bank
// movements (cheques, BANCARIO.PEDIDO) pay all of it and the bank clears
// them later.
//
// A payable may be paid in parts: two post-dated cheques, or a cheque and
// the rest at the cash desk. What counts is how much moved: the bank
// movements that pay it and the cash it holds (cash_giveback.h) add up and
// never pass its value; what is left is always payable, and the desk pays
// exactly that.
//
// One rule on every road to such a title: it may be settled as its portfolio
// compensates it (a settlement that writes no money: the receivables' and
// payables' "Baixar", a bank return, a cheque deposited, the bank window's
// payable "Baixa"), but no road takes or pays its money again: no second cash
// entry, no cheque, no bank slip or remittance the client could pay, no
// renegotiation into new titles to collect.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "finance/titles/title_side.h"
#include "platform/base/decimal.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

// The rule as an SQL condition over the side's table as a statement names it
// (contarec, contapag): true for an open title whose money already moved,
// false (never unknown) otherwise.
std::string paidAwaitingSql(TitleSide side);

// Whether the cash entries the title holds (with, for a payable, the bank
// movements paying it) cover all of its value, whatever its row says.
bool holdsDeskMoney(db::Transaction& tr, TitleSide side, std::int64_t title);

// The titles among those given (in their order) whose money already moved
// and that are still open.
std::vector<std::int64_t> paidAwaiting(db::Transaction& tr, TitleSide side, std::span<const std::int64_t> titles);

// The receivables among those given that a cash desk received and that are
// still open (paidAwaiting on the receivables).
std::vector<std::int64_t> receivedAtDesk(db::Transaction& tr, std::span<const std::int64_t> titles);

// Why a slip or a remittance refuses those titles; empty for none.
std::string receivedAtDeskRefusal(const std::vector<std::int64_t>& titles);

// "O título 23 já foi recebido no caixa" / "Os títulos 23, 24 já foram
// recebidos no caixa" + what follows: the opening of every refusal of a road
// that would take their money again.
std::string receivedAtDeskText(const std::vector<std::int64_t>& titles, const std::string& oneTitle,
                               const std::string& severalTitles);

// The titles' open ones whose money already moved, as a cash desk's refusal
// names them: "A conta a pagar 6 já foi paga ..." / "O título 23 já foi
// recebido no caixa ...". Empty for none.
std::string paidAwaitingRefusal(TitleSide side, const std::vector<std::int64_t>& titles);

// Why a title's value may not become `value`: what already moved for it (the
// cash it holds and, for a payable, the bank movements paying it) would
// pass it. Empty when it may.
std::string titleValueRefusal(db::Transaction& tr, TitleSide side, std::int64_t title, const Decimal& value);

// What already pays a payable, besides one bank movement of its own (the one
// being saved or settled; 0 for none).
struct PayablePayment {
  enum class By { Nothing, Settled, CashDesk, BankMovement, Missing };
  By by = By::Nothing;        // BankMovement: the movements pay all of it
  std::int64_t movement = 0;  // the first movement paying it (BANCARIO.CODIGO), 0 for none
  std::int64_t cheque = 0;    // and its cheque number, 0 for none
  Decimal value;              // the payable's value
  Decimal paid;               // what moved for it: its movements and the cash it holds
  Decimal byBank;             // of which its movements
  Decimal remaining() const { return value - paid; }
};
PayablePayment payablePayment(db::Transaction& tr, std::int64_t payable, std::int64_t besidesMovement);
// Why a road that would pay the payable again refuses; empty for Nothing.
std::string payablePaymentRefusal(std::int64_t payable, const PayablePayment& paid);
// Why a payment of this amount would pass the payable's value, whatever
// paid the rest; empty when it fits what is left.
std::string payableOverpayment(std::int64_t payable, const PayablePayment& paid, const Decimal& amount);
// Why a payment of this amount is refused: payablePaymentRefusal, or the
// above. Empty when it may be paid.
std::string payableAmountRefusal(std::int64_t payable, const PayablePayment& paid, const Decimal& amount);

}  // namespace lumenar::finance
