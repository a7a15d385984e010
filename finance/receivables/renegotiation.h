#pragma once
// Renegotiation: the titles a terminal marked (one client, each one the
// renegotiation rule lets go: renegotiation_rule.h) give way to the
// instalments of a payment condition. Either a group per sale (each sale's
// marked titles become instalments of that sale) or, with the single-sale
// switch, one group: the first sale takes every marked title and the lines
// of the others, each logged "Ped Reneg ...".
//
// The run is one unit (its own savepoint): the marked titles are locked, then
// checked by the rule; the new titles, paid commission when every title they
// replace had it paid, are written parked under the terminal number + 999,
// the checked ones deleted, and the new ones then take the terminal number.
// A refusal, at whatever group, leaves every row as it was; a failure throws
// with the unit undone. Nothing is committed.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "finance/receivables/title_operations.h"
#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

inline constexpr int kMaxInstalments = 25;

// The values of the instalments: each T / N at cents, half to even, the first
// carrying the rounding so they add up to T. Empty for N outside 1..25.
std::vector<Decimal> instalmentValues(const Decimal& total, int count);

struct RenegotiationSwitches {
  bool singleSale = false;           // O046 "S"
  bool deliveryToConfirm = false;    // O034 "S": the new titles await delivery confirmation
  bool conditionRulesStock = false;  // O051 "S": the new condition's stock movement holds for the lines
};

// The due-date rule (condition weekday, client weekday, base date, client day
// of month, condition's weekday switch, client's due rule).
using DueDateRule = std::function<Date(std::string_view, std::string_view, Date, std::string_view, std::string_view,
                                       std::string_view)>;

enum class Renegotiation {
  Done,
  NothingSelected,  // "Registros não foram selecionados"
  OtherClient,      // "Existem clientes diferentes na renegociação"
  Invoiced,         // "Existem pedidos que já foram emitidos nota fiscal"
  Settled,          // "Existem pedidos já baixados."
  Received,         // a title a cash desk received, open until its portfolio settles it
  NoInstalments,    // "Condição de pagamento sem parcelas"
  TooManyInstalments,
  MixedCommission,  // titles whose commission was paid beside titles whose commission was not
  SellersCommission,  // commission paid to more than one seller among titles that would become one debt
  Slip,             // a title with a slip out (issued, or at the bank)
  Busy,             // another workstation holds a marked title: "Registro em uso por outro usuário"
};
// The message of a refusal; empty for Done.
std::string renegotiationMessage(Renegotiation outcome);

// The checks of the marked titles, without writing: Done when they may be renegotiated.
Renegotiation checkRenegotiation(db::Transaction& tr, int terminal);

struct RenegotiationResult {
  Renegotiation outcome = Renegotiation::Done;
  std::vector<std::int64_t> titles;  // the new titles, marked with the terminal number
  std::int64_t codcli = 0;
};
// Runs the renegotiation into the condition. A sale whose lines change their
// stock letter moves its stock by core::setSaleStockLetter.
RenegotiationResult renegotiate(db::Transaction& tr, int terminal, std::int64_t condition,
                                const RenegotiationSwitches& switches, const Actor& who, const DueDateRule& dueDate);

}  // namespace lumenar::finance
