#pragma once
// Values of the sales subsystem that its windows hand to each other, kept in
// one place beside core::CoreState. The hub's mode letters (vorigempendente,
// vmodopendente, vtipoorca) stay in CoreState, since the main menu sets them.
#include <string>

namespace lumenar::sales {

struct SalesState {
  // "s" while the document in the data module's orcamento was just created by
  // the pending-quotes hub, "n" once an existing one was opened; the purchase
  // window and the sale confirmation read it.
  std::string vnovoorcamento = "n";
  // The hub's type filter lists only reserved documents (RCP "R"); toggled by "Reserva".
  bool vfiltroreserva = false;
  // The purchase search lists documents whose FATDIR is a client's CODANT,
  // ordered by that client ("Clientes").
  bool vfiltrofatdir = false;
  // Row number of the hub's list kept while a document is created or deleted.
  int vregorcamento = 0;
};

}  // namespace lumenar::sales
