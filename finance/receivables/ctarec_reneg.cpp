// "Renegociação": the terminal's marked titles become the instalments of the
// condition chosen on the "Reneg" page; the documents desk calls the same run
// with its own condition through the session.
#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/state.h"
#include "finance/receivables/formctarec.h"
#include "finance/titles/terminal_marks.h"
#include "finance/receivables/renegotiation.h"
#include "finance/receivables/session_actor.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::finance {

// Checks the terminal, the condition and the user's consent in turn, then runs renegotiate on the
// shared transaction and commits only when the outcome is Done. A refusal or a lock conflict ends
// in a message and false, while other database errors go on to the caller. The button handler
// feeds it the condition from the lookup, and afterwards refills the search controls and lists the
// client's titles whatever the run returned.
bool TFormctarec::renegocia(std::int64_t condition) {
  forms::Dialogs& dialogs = session.app.dialogs();
  const std::optional<int> n = terminalOrRefuse();
  if (!n) return false;
  if (condition <= 0) {
    dialogs.message("Selecione a condição de pagto");
    return false;
  }
  if (!dialogs.confirm("Confirma os pedidos para renegociação ?")) return false;
  RenegotiationSwitches switches;
  switches.singleSale = configSwitch("O046") == "S";
  switches.deliveryToConfirm = configSwitch("O034") == "S";
  switches.conditionRulesStock = configSwitch("O051") == "S";
  core::Tfrmfuncoes* funcoes = session.frmfuncoes;
  // Without the functions window the rule hands back the date it was given, so the due dates stay
  // unadjusted.
  const DueDateRule dueDate = [funcoes](std::string_view a, std::string_view b, Date d, std::string_view c,
                                        std::string_view e, std::string_view f) {
    return funcoes ? funcoes->AdjustDueDate(a, b, d, c, e, f) : d;
  };
  RenegotiationResult result;
  try {
    result = renegotiate(dm().IB_TVKTAB, *n, condition, switches, actor(), dueDate);
  } catch (const db::DbError& e) {
    if (!e.isLockConflict()) throw;
    dialogs.message("Registro em uso por outro usuário");
    return false;
  }
  if (result.outcome != Renegotiation::Done) {
    dialogs.message(renegotiationMessage(result.outcome));
    return false;
  }
  dm().IB_TVKTAB.commitRetaining();
  return true;
}

// The list then shows the client's titles of today, the new ones among them.
void TFormctarec::BitBtn14Click() {
  const db::Value chosen = recond.keyValue();
  // A null key becomes 0, which renegocia refuses as no condition chosen.
  const std::int64_t condition = db::isNull(chosen) ? 0 : db::toInt64(chosen);
  const std::optional<int> n = terminalNumber(session.state.vterminal);
  std::string client;
  // The name is found through the terminal's marks, so it is read before the run works on the
  // marked titles. With several clients marked, the lowest order number decides; with none, the
  // name stays empty and the list is left alone.
  if (n)
    client = db::toText(db::selectValue(dm().IB_TVKTAB,
                                        "select first 1 clientes.nome from contarec join clientes on "
                                        "contarec.codcli=clientes.codigo where contarec.selecionai=:vtermi order by "
                                        "contarec.pedido, clientes.nome, contarec.vencto",
                                        {{"vtermi", std::int64_t{*n}}}));
  renegocia(condition);
  if (client.empty()) return;
  editpesquisa.setText(client);
  PeriodoI.setDate(today());
  PeriodoF.setDate(today());
  db::DataSet& codes = dm().codigos;
  if (codes.active() && !codes.isEmpty()) {
    // A row already being edited or inserted must not be put into edit again.
    if (codes.state() == db::DataSetState::Browse) codes.edit();
    codes.fieldByName("ENTREGADOR").clear();
  }
  pesqcta();
}

}  // namespace lumenar::finance
