// Settling a bank movement, settling or reopening the payable it pays, and
// the statement handed to the reports subsystem.
#include "core/bank_hooks.h"
#include "core/data/conexao.h"
#include "finance/banks/bank_list.h"
#include "finance/banks/formbancario.h"
#include "finance/titles/cash_giveback.h"
#include "finance/titles/desk_receipt.h"
#include "finance/titles/payable_movements.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "finance/titles/empty_date.h"

namespace lumenar::finance {

std::optional<std::int64_t> TFormbancario::guardedWrite(
    const std::function<std::int64_t(db::Transaction&)>& write) {
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  try {
    return write(tr);
  } catch (const db::DbError& e) {
    if (!e.isLockConflict()) throw;
    session.app.dialogs().message("Registro em uso por outro usuário. Nada foi alterado.");
    return std::nullopt;
  }
}

void TFormbancario::btbaixaClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  db::DataSet& d = session.conexao.bancario;
  if (!save()) return;
  const std::int64_t code = currentCode(d);
  if (code == 0) return;
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  // The list may show the movement as it was: the settlement takes it only
  // while it is pending, locked against other workstations.
  db::Savepoint unit(tr);
  const std::optional<std::int64_t> settled =
      guardedWrite([&](db::Transaction& t) { return clearMovement(t, code, today()); });
  if (!settled) return;
  if (*settled == 0) {
    unit.rollback();
    d.refresh();
    dialogs.message("Lançamento já baixado");
    return;
  }
  db::Query movement(tr, "movimento");
  movement.setSql("select coalesce(pedido, 0) pedido, coalesce(valordeb, 0) valordeb from bancario where codigo=:c");
  movement.setParam("c", code);
  movement.open();
  const std::int64_t payable = movement.fieldByName("PEDIDO").asInt64();
  const Decimal amount = movement.fieldByName("VALORDEB").asDecimal().rescaled(2);
  movement.close();
  if (payable > 0) {
    // The payable's other roads (the cash desk, other movements) and this
    // one add up to its value at most: a part of a bill clears, a second
    // payment of it does not.
    if (const std::string over = payableOverpayment(payable, payablePayment(tr, payable, code), amount);
        !over.empty()) {
      unit.rollback();
      dialogs.message(over + " Este lançamento não foi baixado.");
      return;
    }
  }
  unit.release();
  dialogs.message("Conta baixada com sucesso");
  if (payable > 0) dialogs.message("Baixe agora o pedido do contas a pagar referente ao cheque");
  d.refresh();
  openPayable();
  if (payable > 0) paginas.setActivePage(&tscontapag);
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

// The payable's page may show it as it was: each write takes it only in the
// state it needs, locked against other workstations, and the page is read
// again whatever happened.
void TFormbancario::btbaixapagClick() {
  const std::int64_t code = payableToChange();
  if (code == 0) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  const std::optional<std::int64_t> settled =
      guardedWrite([&](db::Transaction& t) { return settlePaidPayable(t, code, today()); });
  achacta.refresh();
  if (!settled) return;
  dialogs.message(*settled ? "Conta baixada com sucesso" : "Esta conta já está baixada");
}

void TFormbancario::btestornopagClick() {
  const std::int64_t code = payableToChange();
  if (code == 0) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  // Read again, locked: another window may have settled or reopened it since
  // the tab was shown. Open while its money left through the cash desk (a
  // portfolio the bank settles later) still counts as paid: the reversal
  // brings that back. A settlement on the empty date counts as open.
  db::Savepoint unit(tr);
  bool reopened = false;
  try {
    const bool settled = db::toInt64(db::selectValue(
                             tr, "select iif(" + standingDateSql("baixa") + ", 1, 0) from contapag where codigo=:c with lock",
                             {{"c", code}})) == 1;
    if (settled || !heldEntries(tr, TitleSide::Payable, code).empty()) {
      reopenTitle(tr, TitleSide::Payable, code,
                  paymentGivenBackBy(achacta.fieldByName("PEDIDO").asInt64(), code,
                                     session.state.authenticatedUserCode, session.state.vterminal,
                                     Timestamp{today(), timeNow()}));
      reopened = true;
      unit.release();
    } else {
      unit.rollback();  // nothing to give back: the lock goes with the savepoint
    }
  } catch (const db::DbError& e) {
    if (!e.isLockConflict()) throw;
    unit.rollback();
    achacta.refresh();
    dialogs.message("Registro em uso por outro usuário. Nada foi alterado.");
    return;
  }
  achacta.refresh();
  dialogs.message(reopened ? "Estorno efetuado com sucesso" : "Esta conta não está baixada");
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
