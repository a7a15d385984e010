// "Cópia Ped": the copy of the current title's order, with its values and due
// dates, printed by the cash desk's order copy. Once printed, this terminal's
// marks are cleared and the copy's lines are let go, so the next order print
// is no longer taken for a copy.
#include "core/data/conexao.h"
#include "core/state.h"
#include "finance/cash/order_copy.h"
#include "finance/receivables/formctarec.h"
#include "finance/titles/terminal_marks.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::finance {

void TFormctarec::BitBtn39Click() {
  if (!session.finance.imprimeCopiaPedido) {
    core::openWindow(session, {});
    return;
  }
  if (currentTitle() == 0) {
    session.app.dialogs().message("Nenhum título escolhido para a cópia");
    return;
  }
  const int row = qrecebe.recNo();
  const OrderCopyRequest copy{.ree1 = "R",
                              .ree2 = "T",
                              .pedido = qrecebe.fieldByName("PEDIDO").asInt64(),
                              .ree3 = "F",
                              .ree4 = "E",
                              .values = {.prices = true, .dueDates = true}};
  if (!session.finance.imprimeCopiaPedido(copy)) return;
  if (const std::optional<int> n = terminalNumber(session.state.vterminal)) clearTerminalMarks(dm().IB_TVKTAB, *n);
  reopenList(row);
  if (session.finance.qvia2) session.finance.qvia2->close();
}

}  // namespace lumenar::finance
