// Settling a bank movement, settling or reopening the payable it pays, and
// the statement handed to the reports subsystem.
#include "core/bank_hooks.h"
#include "core/data/conexao.h"
#include "finance/banks/bank_list.h"
#include "finance/banks/formbancario.h"
#include "finance/titles/cash_giveback.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::finance {

void TFormbancario::btbaixaClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  db::DataSet& d = session.conexao.bancario;
  if (!save()) return;
  const std::int64_t code = currentCode(d);
  if (code == 0) return;
  if (!d.fieldByName("BAIXA").isNull()) {
    dialogs.message("Lançamento já baixado");
    return;
  }
  const bool paysPayable = !d.fieldByName("PEDIDO").isNull() && d.fieldByName("PEDIDO").asInt64() > 0;
  db::execute(session.conexao.IB_TVKTAB, "update bancario set baixa=:vbx where bancario.codigo=:vcod",
              {{"vbx", today()}, {"vcod", code}});
  dialogs.message("Conta baixada com sucesso");
  if (paysPayable) dialogs.message("Baixe agora o pedido do contas a pagar referente ao cheque");
  d.refresh();
  openPayable();
  if (paysPayable) paginas.setActivePage(&tscontapag);
}

std::int64_t TFormbancario::payableToChange() {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!may("O032")) {
    dialogs.message("Opção não permitida");
    return 0;
  }
  if (!achacta.active() || achacta.isEmpty()) {
    dialogs.message("Este lançamento não tem conta a pagar");
    return 0;
  }
  return achacta.fieldByName("CODIGO").asInt64();
}

void TFormbancario::btbaixapagClick() {
  const std::int64_t code = payableToChange();
  if (code == 0) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!achacta.fieldByName("BAIXA").isNull()) {
    dialogs.message("Esta conta já está baixada");
    return;
  }
  db::execute(session.conexao.IB_TVKTAB, "update contapag set baixa=:vbx where contapag.codigo=:vcod",
              {{"vbx", today()}, {"vcod", code}});
  achacta.refresh();
  dialogs.message("Conta baixada com sucesso");
}

void TFormbancario::btestornopagClick() {
  const std::int64_t code = payableToChange();
  if (code == 0) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  // Open while its money left through the cash desk (a portfolio the bank
  // settles later) still counts as paid: the reversal brings that back.
  // Read again: another window may have settled or reopened it since the tab was shown.
  const bool settled =
      !db::isNull(db::selectValue(tr, "select baixa from contapag where codigo=:c with lock", {{"c", code}}));
  if (!settled && heldEntries(tr, TitleSide::Payable, code).empty()) {
    dialogs.message("Esta conta não está baixada");
    return;
  }
  reopenTitle(tr, TitleSide::Payable, code,
              paymentGivenBackBy(achacta.fieldByName("PEDIDO").asInt64(), code, session.state.authenticatedUserCode,
                                 session.state.vterminal, Timestamp{today(), timeNow()}));
  dialogs.message("Estorno efetuado com sucesso");
  achacta.refresh();
}

void TFormbancario::btextratoClick() {
  if (!save()) return;
  const MovementSearchInput in = searchInput();
  const MovementQuery q = movementStatement(in);
  if (!q.refusal.empty()) {
    session.app.dialogs().message(q.refusal);
    return;
  }
  core::callWindow(session, session.reports.ctrlbco, core::BankStatementRequest{q.sql, q.params, statementSubtitle(in)});
}

}  // namespace lumenar::finance
