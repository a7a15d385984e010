#pragma once
// The hub's checks of sale lines against receivables that print what they
// find: "Pedidos a conferir" through the administrative report, and "Itens
// sem pedido" on its own list.
#include "core/maintenance/utility_run.h"

namespace lumenar::core::maintenance {

// Receivables whose order has no sale line, then sale lines whose order has
// no receivable, each from a date asked.
void checkOrders(Session& session);
// The period's sale lines of orders with a receivable take its commission;
// the others are listed. Nothing marks the lines: another terminal's marks
// in SELECIONA stay as they are.
void listLinesWithoutOrder(Session& session, Progress& progress);

}  // namespace lumenar::core::maintenance
