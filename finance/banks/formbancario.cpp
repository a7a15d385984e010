// The bank movements window's life and list: activation, the search, new,
// edit, delete and the filter reset.
#include "finance/banks/formbancario.h"

#include "core/data/conexao.h"
#include "core/state.h"
#include "core/window_place.h"
#include "finance/banks/bank_list.h"
#include "finance/titles/desk_receipt.h"
#include "finance/titles/payable_movements.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/savepoint.h"
#include "platform/db/search_open.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/db_edit.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/storable_text.h"

namespace lumenar::finance {
namespace {

// A lookup bound to the user's CODIGOS row filters while it shows a name.
std::optional<std::int64_t> savedChoice(const forms::DBLookupComboBox& box, db::DataSet& codes) {
  if (box.text().empty() || !codes.active() || codes.isEmpty()) return std::nullopt;
  const db::Field& f = codes.fieldByName(box.dataField());
  if (f.isNull() || f.asInt64() == 0) return std::nullopt;
  return f.asInt64();
}

std::optional<std::int64_t> ticked(const forms::CheckBox& tick, const forms::DBLookupComboBox& box) {
  if (!tick.checked() || box.text().empty() || db::isNull(box.keyValue())) return std::nullopt;
  return db::toInt64(box.keyValue());
}

std::int64_t orZero(const db::Field& f) { return f.isNull() ? 0 : f.asInt64(); }

}  // namespace

TFormbancario::TFormbancario(core::Session& s)
    : Form(s.app, "TFormbancario"), session(s), achacta(s.conexao.IB_TVKTAB, "achacta") {
  design();
  OnShow = [this] { prepared_ = false; };
  OnActivate = [this] { application().guarded([this] { FormActivate(); }); };
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  OnClose = [this](forms::CloseAction&) { FormClose(); };
  paginas.OnChange = [this] { application().guarded([this] { paginasChange(); }); };
  const auto guarded = [this](void (TFormbancario::*handler)()) {
    return [this, handler] { application().guarded([this, handler] { (this->*handler)(); }); };
  };
  btconsultar.OnClick = [this] { application().guarded([this] { pesquisa(); }); };
  btnovo.OnClick = guarded(&TFormbancario::btnovoClick);
  bteditar.OnClick = guarded(&TFormbancario::bteditarClick);
  btconsulta.OnClick = guarded(&TFormbancario::bteditarClick);
  btexcluir.OnClick = guarded(&TFormbancario::btexcluirClick);
  btfiltro.OnClick = guarded(&TFormbancario::btfiltroClick);
  btbaixa.OnClick = guarded(&TFormbancario::btbaixaClick);
  btextrato.OnClick = guarded(&TFormbancario::btextratoClick);
  btbaixapag.OnClick = guarded(&TFormbancario::btbaixapagClick);
  btestornopag.OnClick = guarded(&TFormbancario::btestornopagClick);
  btok.OnClick = [this] {
    application().guarded([this] {
      if (save(true)) paginas.setActivePage(&tscontroles);
    });
  };
  btsair.OnClick = [this] { close(); };
}

bool TFormbancario::may(const char* flag) const { return userMay(session, flag); }

// Once per showing: the windows this one opens must not reset it when they close.
void TFormbancario::FormActivate() {
  if (prepared_) return;
  prepared_ = true;
  core::Tconexao& dm = session.conexao;
  core::placeBesideMenu(*this);
  paginas.setActivePage(&tscontroles);
  dtini.setDate(addDays(today(), -30));
  dtfim.setDate(today());
  for (db::DataSet* list : {&dm.bancario, &dm.banco, &dm.carteira})
    if (!list->active()) list->open();
  dm.QEmpresa.reopen();
  dm.vendedor.reopen();
  btexcluir.setEnabled(may("O002"));
  btbaixapag.setEnabled(may("O032"));
  btestornopag.setEnabled(may("O032"));
}

bool TFormbancario::save(bool confirming) {
  db::DataSet& d = session.conexao.bancario;
  if (!d.active() || d.state() == db::DataSetState::Browse) return true;
  // What is typed in a box counts before the checks read the record.
  const std::function<void(forms::Control&)> write = [&](forms::Control& parent) {
    for (forms::Control* c : parent.children()) {
      if (auto* box = dynamic_cast<forms::DBEdit*>(c)) box->updateRecord();
      write(*c);
    }
  };
  write(tseditar);
  const auto amount = [&](const char* column) {
    const db::Field& f = d.fieldByName(column);
    return !f.isNull() && !f.asDecimal().isZero();
  };
  if (d.state() == db::DataSetState::Insert && !amount("VALORCRE") && !amount("VALORDEB")) {
    // A new movement without a value records nothing: "OK" asks for it,
    // leaving it ("Sair", Esc, another page) drops it.
    if (confirming) {
      session.app.dialogs().message("Lançamento não salvo: informe o valor de crédito ou de débito.");
      return false;
    }
    d.cancel();
    return true;
  }
  if (!moneyFieldsKept() || !payableStillToPay()) return false;
  // Money out is a debit: a negative amount in either box is a slip (one
  // that pays a payable was told so above, with the payable).
  const auto negative = [&](const char* column) {
    const db::Field& f = d.fieldByName(column);
    return !f.isNull() && f.asDecimal() < Decimal();
  };
  if (negative("VALORCRE") || negative("VALORDEB")) {
    session.app.dialogs().message("Lançamento não salvo: o crédito e o débito não podem ser negativos.");
    return false;
  }
  return postList(session, d);
}

// An edit of a stored movement changes its payable and amounts only as
// movementChangeRefusal allows: refused, they come back as stored and the
// row stays in edit with whatever else was typed.
bool TFormbancario::moneyFieldsKept() {
  db::DataSet& d = session.conexao.bancario;
  if (d.state() != db::DataSetState::Edit) return true;
  const std::int64_t self = orZero(d.fieldByName("CODIGO"));
  if (self == 0) return true;
  const auto amount = [&](const char* column) {
    const db::Field& f = d.fieldByName(column);
    return f.isNull() ? Decimal() : f.asDecimal();
  };
  const MovementMoney edited{orZero(d.fieldByName("PEDIDO")), amount("VALORDEB"), amount("VALORCRE")};
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  const std::string refusal = movementChangeRefusal(tr, self, edited);
  if (refusal.empty()) return true;
  db::Query stored(tr, "movimentoguardado");
  stored.setSql("select pedido, valordeb, valorcre from bancario where codigo=:c");
  stored.setParam("c", self);
  stored.open();
  for (const char* column : {"PEDIDO", "VALORDEB", "VALORCRE"}) d.fieldByName(column).setValue(stored.fieldByName(column).value());
  session.app.dialogs().message(refusal + " Lançamento não salvo.");
  return false;
}

// A movement that pays a payable (PEDIDO, typed or taken from the payables
// window) is money leaving for it: refused when the payable is settled, was
// paid at the cash desk, or when its debit passes what the payable's other
// movements left to pay (a bill is paid in parts, never beyond its value).
// The payable is locked first, so a cash desk paying it on another
// workstation meanwhile meets the lock.
bool TFormbancario::payableStillToPay() {
  db::DataSet& d = session.conexao.bancario;
  const db::Field& pedido = d.fieldByName("PEDIDO");
  if (pedido.isNull() || pedido.asInt64() <= 0) return true;
  const std::int64_t payable = pedido.asInt64();
  // Money leaving for a bill is a debit above zero: a credit or a negative
  // debit naming a payable would read as money coming back for it, and the
  // bill as paid less than it was.
  const db::Field& credit = d.fieldByName("VALORCRE");
  const db::Field& debit = d.fieldByName("VALORDEB");
  if ((!credit.isNull() && !credit.asDecimal().isZero()) || debit.isNull() || debit.asDecimal() <= Decimal()) {
    session.app.dialogs().message("O lançamento que paga a conta a pagar " + std::to_string(payable) +
                                  " leva um valor maior que zero em \"Valor Débito\" e nenhum em \"Valor Crédito\". "
                                  "Lançamento não salvo.");
    return false;
  }
  const std::int64_t self = d.state() == db::DataSetState::Insert ? 0 : orZero(d.fieldByName("CODIGO"));
  const Decimal amount = d.fieldByName("VALORDEB").isNull() ? Decimal() : d.fieldByName("VALORDEB").asDecimal();
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  if (self != 0) {
    db::Query stored(tr, "pagava");
    stored.setSql("select coalesce(pedido, 0) pedido, coalesce(valordeb, 0) valordeb from bancario where codigo=:c");
    stored.setParam("c", self);
    stored.open();
    if (!stored.isEmpty() && stored.fieldByName("PEDIDO").asInt64() == payable &&
        stored.fieldByName("VALORDEB").asDecimal() == amount)
      return true;  // the movement already paid this payable: an edit of its other fields
  }
  forms::Dialogs& dialogs = session.app.dialogs();
  db::Savepoint unit(tr);
  try {
    db::execute(tr, "update contapag set codigo=codigo where codigo=:c", {{"c", payable}});
  } catch (const db::DbError& e) {
    if (!e.isLockConflict()) throw;
    dialogs.message("A conta a pagar " + std::to_string(payable) +
                    " está em uso por outro usuário. Lançamento não salvo.");
    return false;
  }
  const std::string refusal = payableAmountRefusal(payable, payablePayment(tr, payable, self), amount);
  if (refusal.empty()) {
    unit.release();  // the lock stays with the movement until the window commits it
    return true;
  }
  unit.rollback();
  dialogs.message(refusal + " Lançamento não salvo.");
  return false;
}

MovementSearchInput TFormbancario::searchInput() {
  db::DataSet& codes = session.conexao.codigos;
  MovementSearchInput in;
  in.cheque = edcheque.text();
  in.text = editpesquisa.text();
  in.period = static_cast<MovementPeriod>(std::max(0, periodo.itemIndex()));
  in.state = static_cast<MovementState>(situacao.itemIndex() < 0 ? 2 : situacao.itemIndex());
  in.from = dtini.date();
  in.to = dtfim.date();
  in.banco = savedChoice(dbbanco, codes);
  in.carteira = savedChoice(dbcarteira, codes);
  in.empresa = ticked(ckempresa, dbempresa);
  in.vendedor = ticked(ckresponsavel, dbresponsavel);
  in.order = listaordem.text();
  return in;
}

bool TFormbancario::pesquisa() {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!forms::searchTextAccepted(dialogs, session.conexao.TVKTAB, editpesquisa.text())) return false;
  if (!save()) return false;
  const MovementQuery q = movementSearch(searchInput());
  if (!q.refusal.empty()) {
    dialogs.message(q.refusal);
    return false;
  }
  try {
    db::openReplacing(session.conexao.bancario, q.sql, q.params);
  } catch (const db::DbError& e) {
    dialogs.showException(e);
    return false;
  }
  return true;
}

void TFormbancario::btnovoClick() {
  core::Tconexao& dm = session.conexao;
  db::DataSet& d = dm.bancario;
  if (!save()) return;
  if (!d.active()) d.open();
  const bool onRow = !d.isEmpty();
  const std::int64_t banco = onRow ? orZero(d.fieldByName("BANCO")) : 0;
  const std::int64_t carteira = onRow ? orZero(d.fieldByName("CARTEIRA")) : 0;
  std::optional<core::Session::FinanceWindows::CurrentPayable> payable;
  const auto& f = session.finance;
  if (f.ctapagVisible && f.ctapagVisible() && f.ctapagCurrent) payable = f.ctapagCurrent();
  // A payable paid in part gets a movement for what is left of it.
  Decimal left;
  if (payable) {
    const PayablePayment paid = payablePayment(dm.IB_TVKTAB, payable->codigo, 0);
    const std::string refusal = payablePaymentRefusal(payable->codigo, paid);
    if (!refusal.empty()) {
      session.app.dialogs().message(refusal);
      return;
    }
    left = payable->valor - paid.paid;
  }
  d.append();
  if (payable) {
    d.fieldByName("PEDIDO").setAsInteger(payable->codigo);
    d.fieldByName("BANCO").setAsInteger(payable->bancocart);
    d.fieldByName("CARTEIRA").setAsInteger(payable->cartbanco);
    d.fieldByName("VALORDEB").setAsDecimal(left);
    d.fieldByName("NOME").setAsString(payable->nome);
  } else {
    if (banco) d.fieldByName("BANCO").setAsInteger(banco);
    if (carteira) d.fieldByName("CARTEIRA").setAsInteger(carteira);
  }
  d.fieldByName("VENDEDOR").setAsInteger(session.state.authenticatedUserCode);
  if (session.state.loginCompanyCode) d.fieldByName("EMPRESA").setAsInteger(session.state.loginCompanyCode);
  d.fieldByName("CADASTRO").setAsDate(today());
  showRecordPage(*this, paginas, tseditar);
}

void TFormbancario::bteditarClick() {
  if (currentCode(session.conexao.bancario) == 0) return;
  paginas.setActivePage(&tseditar);
}

void TFormbancario::btexcluirClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!deletionAllowed(session)) return;
  db::DataSet& d = session.conexao.bancario;
  if (!save()) return;
  if (!d.active() || d.isEmpty()) {
    dialogs.message("Todos os registros já foram excluídos");
    return;
  }
  const std::string refusal = movementDeletionRefusal(session.conexao.IB_TVKTAB, currentCode(d));
  if (!refusal.empty()) {
    dialogs.message(refusal);
    return;
  }
  if (!dialogs.confirm("Deseja realmente excluir esse item ?")) return;
  d.remove();
}

void TFormbancario::btfiltroClick() {
  db::DataSet& codes = session.conexao.codigos;
  if (!codes.active() || codes.isEmpty()) return;
  if (codes.state() == db::DataSetState::Browse) codes.edit();
  codes.fieldByName("BANCO").clear();
  codes.fieldByName("CARTEIRA").clear();
}

void TFormbancario::paginasChange() {
  if (!save()) {
    paginas.setActivePage(&tseditar);
    return;
  }
  openPayable();
}

void TFormbancario::openPayable() {
  db::DataSet& d = session.conexao.bancario;
  achacta.close();
  achacta.paramByName("vped").setAsInteger(d.active() && !d.isEmpty() ? orZero(d.fieldByName("PEDIDO")) : 0);
  achacta.open();
}

void TFormbancario::FormCloseQuery(bool& canClose) {
  if (!save()) canClose = false;
}

void TFormbancario::FormClose() { closeList(session, session.conexao.bancario); }

}  // namespace lumenar::finance
