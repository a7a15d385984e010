// The desk's small tools around its list, document, items and draft pages,
// with the controls the order tools add to the desk.
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "core/data/conexao.h"
#include "core/layout/design_parts.h"
#include "core/motivo/code_table_call.h"
#include "finance/titles/fiscal_hold.h"
#include "finance/titles/fiscal_numbers.h"
#include "invoices/desk_tools.h"
#include "invoices/formdoc.h"
#include "invoices/order_marks.h"
#include "invoices/state.h"
#include "platform/base/datetime.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::invoices {

using namespace core::design;

// Sets up captions, positions, combo items and data links; the handlers are attached separately in
// connectOrderTools.
void TFormdoc::designOrderTools() {
  core::Tconexao& d = session.conexao;
  tsperiodo.setCaption("Período");
  tscontrato.setCaption("Contrato");
  labelled(lnvias, nvias, 4, 4, 100, "Número de vias");
  nvias.setStyle(forms::ComboStyle::DropDownList);
  // Each item must begin with its digit, because btncertificadoClick takes the number of copies
  // from the first character of the text.
  for (const char* item : {"1 Via", "2 Vias", "3 Vias", "4 Vias"}) nvias.items().add(item);
  nvias.setItemIndex(1);
  button(btncertificado, "Fatura", 110, 16, 70, "Emite fatura de locação");
  button(BitBtn32, "Selec.Geral", 172, 208, 100);
  BitBtn32.setHeight(22);
  button(BitBtn3, "SemNFe", 222, 32, 56);
  gpcance.setCaption("Motivo de cancelamento");
  gpcance.setBounds(120, 120, 300, 120);
  // Hidden until BitBtn5Click has found a single marked order to cancel.
  gpcance.setVisible(false);
  labelled(ldbmotivocancela, dbmotivocancela, 8, 16, 284, "Motivo");
  dbmotivocancela.setListSource(&dvcancelamot);
  // The key is the reason's CODIGO, which BitBtn22Click reads back and looks up again; NOME is
  // just what the user sees.
  dbmotivocancela.setKeyField("CODIGO");
  dbmotivocancela.setListField("NOME");
  button(BitBtn22, "Ok", 8, 64, 80);
  button(BitBtn23, "Sair", 96, 64, 80);
  prog2.setBounds(8, 96, 284, 16);
  labelled(ldbcupom, dbcupom, 100, 310, 100, "Cupom");
  labelled(ldbempresadoc, dbempresadoc, 206, 310, 240, "Empresa");
  dbempresadoc.setListSource(&qdocempresa);
  dbempresadoc.setKeyField("CODIGO");
  dbempresadoc.setListField("NOME");
  button(BitBtn31, "Novo Vencto", 118, 4, 110);
  button(BitBtn43, "Novo Vcto", 454, 368, 62);
  labelled(ldbhora, DBEdit14, 738, 44, 66, "Hora");
  DBEdit14.setDataSource(&d.ds_nota);
  DBEdit14.setDataField("HORA");
  // The lambda runs at once: it copies the label's current font, changes underline and colour and
  // hands it back, so size and face stay as they were. The link look fits the click that
  // connectOrderTools gives this label.
  ldbcondpg.setFont([&] {
    forms::Font f = ldbcondpg.font();
    f.underline = true;
    f.color = forms::clBlue;
    return f;
  }());
}

void TFormdoc::connectOrderTools() {
  // Wraps a method so that it runs through application().guarded. The inner closures copy the
  // method pointer, because the tables and loop variables below are gone by the time an event
  // fires.
  const auto guarded = [this](void (TFormdoc::*handler)()) {
    return [this, handler] { application().guarded([this, handler] { (this->*handler)(); }); };
  };
  // Several controls share a method: BitBtn31 and BitBtn43 both start a new instalment plan,
  // BitBtn13 and BitBtn39 switch the discount to percent, and BitBtn17 and BitBtn40 switch it back
  // to a value.
  const std::pair<forms::Control*, void (TFormdoc::*)()> clicks[] = {
      {&BitBtn5, &TFormdoc::BitBtn5Click},          {&BitBtn22, &TFormdoc::BitBtn22Click},
      {&BitBtn23, &TFormdoc::BitBtn23Click},        {&BitBtn6, &TFormdoc::BitBtn6Click},
      {&BitBtn4, &TFormdoc::BitBtn4Click},          {&BitBtn2, &TFormdoc::BitBtn2Click},
      {&BitBtn9, &TFormdoc::BitBtn9Click},          {&btncertificado, &TFormdoc::btncertificadoClick},
      {&BitBtn32, &TFormdoc::BitBtn32Click},        {&BitBtn3, &TFormdoc::BitBtn3Click},
      {&btnatvalor, &TFormdoc::btnatvalorClick},    {&BitBtn31, &TFormdoc::BitBtn31Click},
      {&BitBtn43, &TFormdoc::BitBtn31Click},        {&ldbcondpg, &TFormdoc::Label20Click},
      {&btnsat, &TFormdoc::BitBtn33Click},          {&BitBtn13, &TFormdoc::BitBtn13Click},
      {&BitBtn39, &TFormdoc::BitBtn13Click},        {&BitBtn17, &TFormdoc::BitBtn17Click},
      {&BitBtn40, &TFormdoc::BitBtn17Click}};
  for (const auto& [control, handler] : clicks) control->OnClick = guarded(handler);
  const std::pair<forms::Control*, void (TFormdoc::*)()> doubleClicks[] = {
      {&dbsaida, &TFormdoc::DBEdit13DblClick}, {&dbemissao, &TFormdoc::DBEdit36DblClick},
      {&DBEdit14, &TFormdoc::DBEdit14DblClick}, {&dbobs, &TFormdoc::DBMemo1DblClick}};
  for (const auto& [control, handler] : doubleClicks) control->OnDblClick = guarded(handler);
  dbcupom.OnExit = guarded(&TFormdoc::dbcupomExit);
  dbempresadoc.OnExit = guarded(&TFormdoc::dbempresadocExit);
  // Attached directly because this event passes a bool by reference, which the argumentless
  // closure made by guarded cannot carry.
  pgdoc.OnChanging = [this](bool& allow) { pgdocChanging(allow); };
  topera.OnChange = guarded(&TFormdoc::toperaChange);
  topera1.OnChange = guarded(&TFormdoc::topera1Change);
  pgopdoc.OnChange = guarded(&TFormdoc::pgopdocChange);
}

// Toggles the marks of the whole list for this terminal. Code and order of each row are gathered
// first, so the database work does not depend on the list's cursor.
void TFormdoc::BitBtn32Click() {
  const std::optional<int> me = markingTerminal();
  if (!me || !listHasRow()) return;
  if (!dialogs().confirm("Deseja selecionar todos os titulos listados ?")) return;
  // Remembered before the loop moves the cursor, so that reopenList can return to the same row.
  const int row = qcontarec.recNo();
  std::vector<ListedMark> listed;
  for (qcontarec.first(); !qcontarec.eof(); qcontarec.next())
    listed.push_back({qcontarec.fieldByName("CODIGO").asInt64(), qcontarec.fieldByName("PEDIDO").asInt64()});
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  // The second question appears just when othersMarkListed finds marks of others; without them
  // takeOthers is false and no dialog is shown.
  const bool takeOthers = othersMarkListed(tr, listed, *me) && dialogs().confirm(kTakeOthersQuestion);
  try {
    toggleListedMarks(tr, listed, *me, takeOthers);
  } catch (const db::DbError& e) {
    // A lock conflict gives a message and falls through to reopenList, so the list shows the marks
    // as they stand; other errors go on to the caller.
    if (!e.isLockConflict()) throw;
    dialogs().message(kOrderInUse);
  }
  reopenList(row);
}

// Gathers the listed orders that lack an invoice number and has copyLineInvoiceNumbers look for
// it. The list is not searched again here, which is why the closing message asks the user to do
// so.
void TFormdoc::BitBtn3Click() {
  if (!listHasRow()) return;
  if (!dialogs().confirm("Deseja verificar as notas dos pedidos ?")) return;
  std::vector<std::int64_t> orders;
  std::set<std::int64_t> seen;
  for (qcontarec.first(); !qcontarec.eof(); qcontarec.next()) {
    const std::int64_t pedido = qcontarec.fieldByName("PEDIDO").asInt64();
    // The number is tested first, so an order enters through a row without one, and the set lets
    // it in once. Two rows of order 7 with NOTA 0 and one of order 9 with NOTA 55 give just order
    // 7.
    if (qcontarec.fieldByName("NOTA").asInt64() <= 0 && seen.insert(pedido).second) orders.push_back(pedido);
  }
  qcontarec.first();
  try {
    copyLineInvoiceNumbers(session.conexao.IB_TVKTAB, orders);
  } catch (const db::DbError& e) {
    if (!e.isLockConflict()) throw;
    dialogs().message(kOrderInUse);
    return;
  }
  dialogs().message("Notas verificadas, pesquise novamente para atualizar os campos");
}

// Saves the coupon typed for the current row when the field is left. The checks run in a fixed
// order: unchanged text, unreadable text, a coupon that may not be changed, a fiscal hold, and
// then the write, which can refuse as well. These refusals come back as text, and an empty text
// means go on.
void TFormdoc::dbcupomExit() {
  if (!listHasRow()) return;
  const std::string stored =
      qcontarec.fieldByName("CUPOM").isNull() ? std::string() : qcontarec.fieldByName("CUPOM").asString();
  // Merely passing through the field ends here, without checks or a write.
  if (dbcupom.text() == stored) return;
  const std::optional<std::int64_t> cupom = parseCoupon(dbcupom.text());
  // The unreadable text stays in the field to be corrected, whereas the refusals below put the
  // stored coupon back.
  if (!cupom) {
    dialogs().message(kBadCoupon);
    return;
  }
  // A coupon typed for a sale is a fiscal document of it, as one the SAT
  // issues; one the SAT authorised is never typed over nor cleared here.
  const finance::OrderTitle title{qcontarec.fieldByName("CODIGO").asInt64(), qcontarec.fieldByName("PEDIDO").asInt64()};
  if (const std::string kept = finance::couponChangeRefusal(session.conexao.IB_TVKTAB, title.pedido, title.codigo);
      !kept.empty()) {
    dialogs().message(kept);
    dbcupom.setText(stored);
    return;
  }
  // The hold is asked for just when a coupon above zero is being set; a zero goes straight to
  // setOrderCoupon. The title is passed as a list of one.
  if (*cupom > 0) {
    const std::string held = finance::fiscalHoldRefusal(session.conexao.IB_TVKTAB, session.state.vterminal, {&title, 1},
                                                        finance::FiscalDocument::Coupon);
    if (!held.empty()) {
      dialogs().message(held);
      dbcupom.setText(stored);
      return;
    }
  }
  try {
    if (const std::string held = setOrderCoupon(session.conexao.IB_TVKTAB, qcontarec.fieldByName("PEDIDO").asInt64(),
                                                qcontarec.fieldByName("CODIGO").asInt64(), *cupom);
        !held.empty()) {
      dialogs().message(held);
      dbcupom.setText(stored);
      return;
    }
  } catch (const db::DbError& e) {
    if (!e.isLockConflict()) throw;
    dialogs().message(kOrderInUse);
    return;
  }
  reopenList(qcontarec.recNo());
}

// Sets the chosen company on the current row's order. A refusal comes back as text and a locked
// row as an exception, and both end in a message.
void TFormdoc::dbempresadocExit() {
  const db::Value& chosen = dbempresadoc.keyValue();
  if (!listHasRow() || db::isNull(chosen)) return;
  try {
    const std::string held =
        setOrderCompany(session.conexao.IB_TVKTAB, qcontarec.fieldByName("PEDIDO").asInt64(), db::toInt64(chosen));
    if (!held.empty()) dialogs().message(held);
  } catch (const db::DbError& e) {
    if (!e.isLockConflict()) throw;
    dialogs().message(kOrderInUse);
  }
}

// Restores the sale values of the whole order, not just of the listed receivable.
void TFormdoc::btnatvalorClick() {
  if (!allowed("O036") || !listHasRow()) return;
  try {
    restoreSaleValues(session.conexao.IB_TVKTAB, qcontarec.fieldByName("PEDIDO").asInt64());
  } catch (const db::DbError& e) {
    if (!e.isLockConflict()) throw;
    dialogs().message(kOrderInUse);
    return;
  }
  // Reopened so that the items page shows the restored values; a closed query is left closed.
  if (qitens.active()) qitens.reopen();
  dialogs().message("Valores atualizados");
}

// Throws away the instalments typed so far and starts again with a single one, due today for the
// full invoice value. An invoice of 900,00 gives one entry of 900,00; a null value gives zero.
void TFormdoc::BitBtn31Click() {
  if (state.draftKey == 0 || !draftStillThere()) return;
  db::DataSet& nota = session.conexao.nota;
  InstalmentPlan plan;
  plan.entries[0].due = today();
  plan.entries[0].value = nota.fieldByName("VALORNOTA").isNull() ? Decimal() : nota.fieldByName("VALORNOTA").asDecimal();
  state.instalments = plan;
  InstalmentEditorBox& editor = instalmentEditor();
  // A hidden editor is not refreshed here; the new plan waits in state.instalments.
  if (editor.group.visible()) editor.show(typedFrom(state.instalments));
}

// Each page has two discount fields, one for percent and one for value, and exactly one of them is
// shown. Both pages and their "%" or "$" labels change together, so they cannot disagree.
void TFormdoc::showDiscountAsPercent(bool percent) {
  for (forms::DBEdit* e : {&vdescnf1, &vdescnfe1}) e->setVisible(percent);
  for (forms::DBEdit* e : {&vdescnf2, &vdescnfe2}) e->setVisible(!percent);
  for (forms::Label* l : {&nd12, &nd12nfe}) l->setCaption(percent ? "%" : "$");
}

void TFormdoc::BitBtn13Click() { showDiscountAsPercent(true); }
void TFormdoc::BitBtn17Click() { showDiscountAsPercent(false); }

// Both combos say one thing; either change alters what "Calcular" gives.
void TFormdoc::toperaChange() {
  topera1.setItemIndex(topera.itemIndex());
  state.computed = false;
}

void TFormdoc::topera1Change() {
  topera.setItemIndex(topera1.itemIndex());
  state.computed = false;
}

// Puts the draft's choices back to their first entries, the boxes to unticked and the discount to
// a value, so that nothing carries over from the draft before.
void TFormdoc::resetDraftChoices() {
  topera.setItemIndex(0);
  topera1.setItemIndex(0);
  for (forms::CheckBox* c : {&ODesp, &defVLICMS, &defVLICMSST}) c->setChecked(false);
  comitens.setItemIndex(0);
  showDiscountAsPercent(false);
}

// Empties one column of the open draft. The column name comes from the three double-click handlers
// below. With no draft key the database is not asked, and a draft that is gone ends it as well.
void TFormdoc::clearDraftField(const char* column) {
  if (state.draftKey == 0 || !draftStillThere()) return;
  db::DataSet& nota = session.conexao.nota;
  // The record must be in edit mode before a field can change. Nothing is posted here, so the
  // cleared field stays a pending change of the draft.
  nota.edit();
  nota.fieldByName(column).clear();
}

void TFormdoc::DBEdit13DblClick() { clearDraftField("SAIDA"); }
void TFormdoc::DBEdit36DblClick() { clearDraftField("EMISSAO"); }
void TFormdoc::DBEdit14DblClick() { clearDraftField("HORA"); }

// The page change is always allowed; the handler just tidies up when the active page is one of the
// two named here. pgnfe then goes back to its first page and the focus moves to BitBtn21.
void TFormdoc::pgdocChanging(bool& allow) {
  allow = true;
  const int page = pgdoc.activePageIndex();
  if (page != kDetalhes && page != kNfe) return;
  pgnfe.setActivePageIndex(0);
  BitBtn21.setFocus();
}

void TFormdoc::pgopdocChange() {
  // The bank return rows are loaded when the third page is shown; turning to another page leaves
  // the dataset as it is.
  if (pgopdoc.activePageIndex() != 2) return;
  db::DataSet& r = session.conexao.retornobco;
  r.close();
  r.setSql("select * from RETORNOBCO where retornobco.carteira=:vcar");
  const db::Value& wallet = cobcar.keyValue();
  // With no wallet chosen, zero is bound in place of null, so the parameter has a value before the
  // query opens.
  r.setParam("vcar", db::isNull(wallet) ? db::Value{std::int64_t{0}} : wallet);
  r.open();
}

// The message table opens once both a company and an operation nature are chosen; the company is
// asked for first.
void TFormdoc::DBMemo1DblClick() {
  if (db::isNull(vnemp.keyValue())) {
    dialogs().message("Defina a empresa");
    return;
  }
  if (db::isNull(dnaturezaop.keyValue())) {
    dialogs().message("Defina a Natureza de operação");
    return;
  }
  core::showCodeTable(session, "Mensagens para notas fiscais", "Msg");
}

void TFormdoc::Label20Click() {
  if (!core::openWindow(session, session.windows.condpag)) return;
  // Two datasets read the payment terms, this form's and the shared one, and both are reopened
  // after the window call so that neither keeps old rows.
  condpag.reopen();
  session.conexao.Condpagto.reopen();
}

void TFormdoc::BitBtn33Click() {
  core::openWindow(session, session.menuWindows.sat);
}

}  // namespace lumenar::invoices
