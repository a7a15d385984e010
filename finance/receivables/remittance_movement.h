#pragma once
// The movement "Carteira" on the page "Boletos" asks of the bank in a
// remittance ("Pedido de Baixa= 02"). Unticked, or with the entry (01), the
// run registers the listed open titles. Any other movement the bank's layout
// takes (remittance_movements.h) is a movement run: a file of its own asking
// the instruction for titles the bank already registered, each named by its
// number at the bank, without a new entry and without taking the titles from
// the remittance that registered them. A movement the layout has no code for
// is refused by name before anything is numbered.
#include <cstdint>
#include <string>
#include <vector>

#include "finance/receivables/slip_issue.h"
#include "finance/slips/remittance_movements.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

struct RemittancePortfolio;

// The two characters that begin two positions after the first "=" of
// "opccarteira", trimmed; empty when "Carteira" is not ticked or the text has
// no code after its "=".
std::string chosenMovement(const SlipPageOptions& page);

// Whether "Carteira" asks something other than the entry: a movement run.
bool movementRun(const SlipPageOptions& page);

// Why the movement chosen is not written for the portfolio's bank and layout;
// empty when it is (or none was chosen).
std::string movementRefusal(const SlipPageOptions& page, const RemittancePortfolio& portfolio);

// What the file asks of the bank, for the run's message, when "Carteira"
// chose it: " (movimento 02: pedido de baixa)"; empty otherwise.
std::string movementAsked(const slips::RemittanceMovement* movement);

// Why a movement run does not go for the listed titles: one the portfolio
// never sent to its bank, one settled or received at the desk (only a
// write-off goes for it), one whose number the bank has not given back yet
// where the bank numbers the slips. Empty when all may go.
std::string movementTitlesRefusal(db::Transaction& tr, const std::vector<std::int64_t>& titles,
                                  const SlipPageOptions& page, const RemittancePortfolio& portfolio,
                                  const slips::RemittanceMovement& movement);

// "o título 57" / "os títulos 57, 58 e 60" / "os títulos 57, ... e mais 3".
std::string titlesText(const std::vector<std::int64_t>& titles);

// "Obs1".."Obs5" unticked would leave out detail records of the file; the
// file carries every record of a title its bank's layout asks (the fine,
// the payer), so each one unticked is told as not changing it.
std::vector<std::string> unchangedByObs(const SlipPageOptions& page);

}  // namespace lumenar::finance
