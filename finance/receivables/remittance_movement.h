#pragma once
// The movement "Carteira" on the page "Boletos" asks of the bank in a
// remittance ("Pedido de Baixa= 02"). "Remessa" writes the entry of titles
// (movement 01) in every layout: a file asking a write-off, a new due date or
// a protest of a title the bank already holds needs the title's number at the
// bank and no new entry, so another movement is refused before anything is
// numbered rather than sent as an entry that registers the title again.
#include <string>
#include <vector>

#include "finance/receivables/slip_issue.h"

namespace lumenar::finance {

inline constexpr const char* kEntryMovement = "01";

// The two characters that begin two positions after the first "=" of
// "opccarteira", trimmed; empty when "Carteira" is not ticked or the text has
// no code after its "=".
std::string chosenMovement(const SlipPageOptions& page);

// Why "Remessa" does not write the movement chosen; empty when it does (none
// chosen, or the entry).
std::string movementRefusal(const SlipPageOptions& page);

// What the file asks of the bank, for the run's message, when "Carteira"
// chose it: " (movimento 01: entrada de títulos)"; empty otherwise.
std::string movementAsked(const std::string& movement);

// "Obs1".."Obs5" unticked would leave out detail records of the file; the
// file carries every record of a title its bank's layout asks (the fine,
// the payer), so each one unticked is told as not changing it.
std::vector<std::string> unchangedByObs(const SlipPageOptions& page);

}  // namespace lumenar::finance
