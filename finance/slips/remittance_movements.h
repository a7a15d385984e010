#pragma once
// The movements a remittance asks of the bank, by bank and layout: the entry
// of titles and the instructions on titles the bank already registered whose
// data the title's own records carry (a write-off request, a new due date, a
// protest, stopping one). Each bank gives them its own code in its manual,
// and the same code may mean something else at another bank (Santander's 10
// grants a discount), so a movement is written only where this table has it
// for that bank and layout.
#include <string>
#include <string_view>

namespace lumenar::finance::slips {

struct RemittanceMovement {
  std::string_view code;     // the two digits in the records' movement field
  std::string_view meaning;  // "pedido de baixa", as the run's message tells it
  bool writesOff = false;    // asks the bank to drop the title: a title paid at the counter may go
};

inline constexpr std::string_view kEntryMovement = "01";

// The movement of that code the program writes for the bank in the layout; none when it does not.
const RemittanceMovement* remittanceMovement(std::string_view bank, std::string_view layout, std::string_view code);

// "01 (entrada de títulos), 02 (pedido de baixa) e 06 (...)": what the program writes for the bank in the layout.
std::string remittanceMovementsText(std::string_view bank, std::string_view layout);

}  // namespace lumenar::finance::slips
