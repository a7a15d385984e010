// The desk's list of receivables: the search, the per-terminal marks of
// orders, the new due date, the renegotiation hand-off and the stock-room copy.
#include <string>

#include "core/data/conexao.h"
#include "core/state.h"
#include "core/login/login_text.h"
#include "finance/cash/order_copy.h"
#include "finance/titles/fiscal_hold.h"
#include "invoices/formdoc.h"
#include "invoices/instalments.h"
#include "invoices/nfe_pending.h"
#include "invoices/order_marks.h"
#include "invoices/state.h"
#include "platform/base/datetime.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/db/value.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/print_requests.h"
#include "finance/titles/empty_date.h"

namespace lumenar::invoices {
namespace {

std::optional<std::int64_t> lookupKey(const forms::DBLookupComboBox& box) {
  const db::Value& v = box.keyValue();
  if (db::isNull(v)) return std::nullopt;
  return db::toInt64(v);
}

}  // namespace

DocSearchInput TFormdoc::searchInput() const {
  DocSearchInput in;
  in.edpedido = edpedido.text();
  in.byOrder = radioPed.checked();
  in.byInvoice = RadioNFe.checked();
  in.period = defper.checked();
  in.periodDate = opvencto.checked() ? DocPeriod::Vencimento : opbaixa.checked() ? DocPeriod::Baixa : DocPeriod::Emissao;
  in.from = dperi.date();
  in.to = dperf.date();
  in.today = today();
  in.situation = oppend.checked() ? DocSituation::Pendentes : opquit.checked() ? DocSituation::Quitados : DocSituation::Geral;
  in.cobra = dbCobra.text().substr(0, 1);
  in.bloqueio = dbBloq.text().substr(0, 1);
  if (opcob10.checked()) {
    in.banco = lookupKey(cobbco);
    in.carteira = lookupKey(cobcar);
  }
  in.editcod = editcod.text();
  in.editpesquisa = editpesquisa.text();
  in.onlySelected = state.onlySelected;
  in.terminal = terminalNo();
  in.order = listaordem.itemIndex();
  return in;
}

bool TFormdoc::pesqdoc() {
  const DocSearch search = buildDocSearch(searchInput());
  if (!search.error.empty()) {
    dialogs().message(search.error);
    return false;
  }
  if (search.sql.empty()) return true;
  state.vordemdoc = search.vordemdoc;
  qcontarec.close();
  qcontarec.setSql(search.sql);
  for (const auto& [name, value] : search.params) qcontarec.setParam(name, value);
  qcontarec.open();
  return true;
}

void TFormdoc::btnpesqDOCClick() {
  state.onlySelected = false;
  pesqdoc();
}

void TFormdoc::btnpesqDOCEnter() { btnpesqDOCClick(); }

// "Selec.": only the receivables this terminal marked.
void TFormdoc::btnselecClick() {
  state.onlySelected = true;
  pesqdoc();
}

void TFormdoc::runMark(bool single) {
  if (!listHasRow()) return;
  const std::optional<int> me = markingTerminal();
  if (!me) return;
  const int row = qcontarec.recNo();
  OrderMark m;
  m.terminal = *me;
  m.pedido = qcontarec.fieldByName("PEDIDO").asInt64();
  m.rowMark = qcontarec.fieldByName("SELECIONAI").asInt64();
  m.single = single;
  if (single) m.titulo = qcontarec.fieldByName("CODIGO").asInt64();
  // An order whose invoice awaits the state is marked on no terminal.
  const finance::OrderTitle title{qcontarec.fieldByName("CODIGO").asInt64(), m.pedido};
  if (const std::string held = finance::fiscalHoldRefusal(session.conexao.IB_TVKTAB, session.state.vterminal, {&title, 1});
      !held.empty()) {
    dialogs().message(held);
    return;
  }
  // Another terminal's order is taken over without a question.
  const MarkOutcome done = toggleOrderMark(session.conexao.IB_TVKTAB, m);
  if (done == MarkOutcome::InUse) dialogs().message(kOrderInUse);
  reopenList(row);
}

void TFormdoc::DBGrid1DblClick() { runMark(false); }

void TFormdoc::BitBtn10Click() { runMark(true); }

// "Desmarcar" of page "Documento": the current receivable's mark alone; the
// order's lines and the other receivables keep theirs, and the list stays
// as it is until the user goes back to it.
void TFormdoc::BitBtn12Click() {
  if (!listHasRow() || qcontarec.fieldByName("SELECIONAI").asInt64() != terminalNo()) return;
  try {
    unmarkReceivable(session.conexao.IB_TVKTAB, qcontarec.fieldByName("CODIGO").asInt64(), terminalNo());
  } catch (const db::DbError& e) {
    if (!e.isLockConflict()) throw;
    dialogs().message(kOrderInUse);
    return;
  }
  BitBtn12.setEnabled(false);
}

void TFormdoc::BitBtn19Click() {
  if (heldByPendingNfe()) return;
  if (const int me = terminalNo(); me > 0) {
    clearTerminalMarks(session.conexao.IB_TVKTAB, me);
    session.conexao.IB_TVKTAB.commitRetaining();
  }
  editpesquisa.clear();
  state.onlySelected = false;
  pesqdoc();
}

void TFormdoc::BitBtn18Click() {
  const std::optional<std::int64_t> condition = lookupKey(recondoc);
  if (!condition) {
    dialogs().message("Escolha a condição de pagamento da renegociação.");
    return;
  }
  if (!core::windowAvailable(session, static_cast<bool>(session.finance.renegocia))) return;
  if (!markingTerminal()) return;
  edpedido.clear();
  state.onlySelected = true;
  if (!pesqdoc()) return;
  session.finance.renegocia(*condition);
  if (listHasRow()) editpesquisa.setText(qcontarec.fieldByName("NCLI").asString());
  dperi.setDate(today());
  dperf.setDate(today());
  pesqdoc();
}

void TFormdoc::BitBtn7Click() {
  if (heldByPendingNfe()) return;
  if (!listHasRow()) {
    dialogs().message("Não foi selecionado o pedido");
    return;
  }
  const std::int64_t pedido = qcontarec.fieldByName("PEDIDO").asInt64();
  edpedido.setText(std::to_string(pedido));
  radioPed.setChecked(true);
  if (!pesqdoc()) return;
  if (!listHasRow()) {
    dialogs().message("Não foi selecionado o pedido");
    return;
  }
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  // A settled instalment keeps its history. When some of what the client
  // still owes is late, only those late instalments move and the later ones
  // keep their own dates; otherwise the order's open instalments move.
  const bool anyOverdue =
      db::toInt64(db::selectValue(tr, "select count(*) from contarec where pedido=:vped and " + finance::emptyDateSql("baixa") + " and vencto<:vhoje",
                                  {{"vped", pedido}, {"vhoje", today()}})) > 0;
  std::string typed = toBr(today());
  if (!dialogs().inputQuery("Reprogramar data de vencimento", "Novo Vencto", typed)) return;
  Date date;
  try {
    date = db::toDate(db::Value{core::login::trimmed(typed)});
  } catch (const db::ConversionError&) {
    dialogs().message("'" + typed + "' não é uma data válida");
    return;
  }
  // The road of an emission refused for an overdue receivable: the
  // terminal's draft, its totals and marks wait for the new date; only the
  // instalments the invoice prints follow it.
  const bool draftOpen = state.draftKey != 0;
  if (dialogs().confirm("Confirma a alteração do vencto para " + toBr(date) + "?")) {
    try {
      db::Savepoint unit(tr);
      db::execute(tr,
                  "update contarec set vencto=:vcto where pedido=:vped and " + finance::emptyDateSql("baixa") +
                      (anyOverdue ? " and vencto<:vhoje" : ""),
                  anyOverdue ? db::NamedValues{{"vcto", date}, {"vped", pedido}, {"vhoje", today()}}
                             : db::NamedValues{{"vcto", date}, {"vped", pedido}});
      if (const int me = terminalNo(); me > 0 && !draftOpen) clearTerminalMarks(tr, me);
      tr.commitRetaining();
      unit.endedByCommit();
      if (draftOpen && !state.instalments.confirmed) state.instalments = receivablesPlan(tr, terminalNo());
      dialogs().message("Vencimento alterado");
    } catch (const db::DbError& e) {
      if (!e.isLockConflict()) throw;
      dialogs().message(kOrderInUse);
    }
  } else {
    dialogs().message("Vencto não será alterado");
  }
  pesqdoc();
  edpedido.setFocus();
}

void TFormdoc::BitBtn8Click() {
  if (!listHasRow() || heldByPendingNfe()) return;
  const std::int64_t pedido = qcontarec.fieldByName("PEDIDO").asInt64();
  const int row = qcontarec.recNo();
  bool printed = false;
  if (dialogs().confirm("Imprimir somente itens do estoque solicitado ?")) {
    if (!core::windowAvailable(session, static_cast<bool>(session.sales.printStockRequest))) return;
    sales::StockRequestPrint request;
    request.pedido = pedido;
    session.sales.printStockRequest(request);
    printed = true;
  } else {
    if (!core::windowAvailable(session, static_cast<bool>(session.finance.imprimeCopiaPedido))) return;
    finance::OrderCopyRequest copy;
    copy.ree1 = "R";
    copy.ree2 = "T";
    copy.pedido = pedido;
    copy.ree3 = "F";
    copy.ree4 = "E";
    copy.values.prices = false;  // vimpvalores "n": a copy for the stock room, without values
    printed = session.finance.imprimeCopiaPedido(copy);
  }
  if (printed && terminalNo() > 0) {
    clearTerminalMarks(session.conexao.IB_TVKTAB, terminalNo());
    session.conexao.IB_TVKTAB.commitRetaining();
  }
  reopenList(row);
}

}  // namespace lumenar::invoices
