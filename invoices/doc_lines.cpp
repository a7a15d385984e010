// The desk's invoice lines and instalments: dropping or adding a line, the
// line editor, the order's values back, and the instalment editor with the
// invoice's instalment text.
#include "core/billed_quantity.h"
#include "core/data/conexao.h"
#include "core/invoice_recipient.h"
#include "invoices/draft_invoice.h"
#include "invoices/formdoc.h"
#include "invoices/instalments.h"
#include "invoices/invoice_lines.h"
#include "invoices/state.h"
#include "platform/db/statement.h"
#include "platform/forms/dialogs.h"

namespace lumenar::invoices {

// The box follows the page shown, so opening and saving reach the same editor only while the page
// stays the same.
LineEditorBox& TFormdoc::lineEditor() { return pgdoc.activePageIndex() == kNfe ? GroupBox1 : edpreco; }

InstalmentEditorBox& TFormdoc::instalmentEditor() {
  return pgdoc.activePageIndex() == kNfe ? GroupBox2 : edparcela;
}

// To be called after a change to the lines: the earlier tax run no longer fits them. The row
// number is taken before seleitens closes the query, so that the grid can return to its place.
void TFormdoc::linesChanged() {
  state.computed = false;
  const int recNo = qitensnf.active() ? qitensnf.recNo() : 0;
  seleitens(comitens.itemIndex());
  if (recNo > 0 && !qitensnf.isEmpty()) qitensnf.setRecNo(recNo);
}

// On a line the first question offers to drop it; answering no leads on to adding a product, which
// is also where an empty grid starts.
void TFormdoc::DBGrid3DblClick() {
  const int me = terminalNo();
  if (me <= 0 || state.draftKey == 0 || !draftStillThere()) return;
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  const bool onLine = qitensnf.active() && !qitensnf.isEmpty();
  if (onLine && dialogs().confirm("Cancelar a emissão da nota desse item ?")) {
    // Answering no here still drops the current line; only the scope is being asked. The null
    // option stands for all of the terminal's lines.
    if (dialogs().confirm("Cancelar a emissão de todos os itens ?"))
      dropLines(tr, me, std::nullopt);
    else
      dropLines(tr, me, qitensnf.fieldByName("CODIGO").asInt64());
    linesChanged();
    return;
  }
  if (!dialogs().confirm("Deseja incluir um item ?")) return;
  if (!core::windowAvailable(session, static_cast<bool>(session.products.pickProduct))) return;
  const std::optional<core::Session::ProductWindow::Picked> picked = session.products.pickProduct({});
  if (!picked || picked->codigo <= 0) return;
  if (!addLine(tr, me, picked->codigo)) {
    dialogs().message(kNoSelection);
    return;
  }
  linesChanged();
}

void TFormdoc::BitBtn24Click() {
  if (!qitensnf.active() || qitensnf.isEmpty()) return;
  LineEditorBox& e = lineEditor();
  // The line's code is kept in the editor, so the save goes to this line even if the grid has
  // moved to another row since.
  e.line = qitensnf.fieldByName("CODIGO").asInt64();
  e.nome.setCaption(qitensnf.fieldByName("NPROD").asString());
  // A null value is shown as "0", so the editor opens with a number in both boxes.
  const auto shown = [&](const char* column, int places) {
    const db::Field& f = qitensnf.fieldByName(column);
    return f.isNull() ? std::string("0") : f.asDecimal().formatBr(places, false);
  };
  e.qtde.setText(shown(core::kBilledQuantity, 3));
  e.unitario.setText(shown("UNITARIO2", 4));
  e.group.setVisible(true);
  e.unitario.setFocus();
}

void TFormdoc::BitBtn25Click() {
  LineEditorBox& e = lineEditor();
  const ParsedLine typed = parseLine(e.qtde.text(), e.unitario.text());
  // A text that cannot be read leaves the editor open with what was typed, and the draft has not
  // been locked yet.
  if (!typed.values) {
    dialogs().message(typed.refusal);
    return;
  }
  if (!draftStillThere()) return;
  const LineOutcome outcome = saveLine(session.conexao.IB_TVKTAB, terminalNo(), e.line, *typed.values);
  if (outcome == LineOutcome::Gone) {
    e.group.setVisible(false);
    dialogs().message(kLineGone);
    linesChanged();
    return;
  }
  // A capped quantity ends like an ordinary save, with a notice first.
  if (outcome == LineOutcome::Capped) dialogs().message(kQuantityCapped);
  e.group.setVisible(false);
  linesChanged();
}

void TFormdoc::BitBtn26Click() {
  if (terminalNo() <= 0 || state.draftKey == 0) return;
  if (!dialogs().confirm("Deseja realmente refazer os preços?")) return;
  if (!draftStillThere()) return;
  restorePrices(session.conexao.IB_TVKTAB, terminalNo());
  linesChanged();
}

void TFormdoc::BitBtn27Click() {
  if (state.draftKey == 0) return;
  instalmentEditor().show(typedFrom(state.instalments));
}

void TFormdoc::BitBtn28Click() {
  InstalmentEditorBox& e = instalmentEditor();
  const ParsedPlan parsed = parseInstalments(e.typed());
  if (!parsed.plan) {
    dialogs().message(parsed.refusal);
    return;
  }
  // The parsed plan replaces the whole structure, so the flag is carried across. vencimentos sets
  // it at its end, but may return early, and then the former value must survive.
  const bool confirmed = state.instalments.confirmed;
  state.instalments = *parsed.plan;
  state.instalments.confirmed = confirmed;
  vencimentos();
  e.group.setVisible(false);
}

// Fits the first instalment to the invoice total, then stores the plan as text in the draft. The
// plan needs at least one entry, since the first is read directly.
void TFormdoc::vencimentos() {
  if (state.draftKey == 0 || !draftStillThere()) return;
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  InstalmentPlan& plan = state.instalments;
  const Decimal value =
      db::toDecimal(db::selectValue(tr, "select coalesce(valornota,0) from notas where codigo=:k", {{"k", state.draftKey}}), 2);
  const Decimal first = adjustedFirst(plan, value);
  if (first != plan.entries[0].value) {
    // A return to a supplier takes no client's ICMS-ST on its first instalment.
    const bool calciva = !core::invoiceToSupplier(session.conexao.nota.fieldByName("SAIENTR").asString()) &&
                         dclientes.active() && !dclientes.isEmpty() &&
                         dclientes.fieldByName("CALCIVA").asString() == "S";
    // A client with CALCIVA "S" gets the new value without being asked. Otherwise the question
    // carries the difference: 350.00 proposed against 320.00 typed asks about 30.00. On a no, the
    // typed value stays and is still written below.
    if (calciva || dialogs().confirm(adjustQuestion(first - plan.entries[0].value))) plan.entries[0].value = first;
  }
  db::execute(tr, "update notas set venctos=:v where codigo=:k", {{"v", venctosText(plan)}, {"k", state.draftKey}});
  tr.commitRetaining();
  // Once confirmed, the plan is no longer rebuilt from the receivables when BitBtn7Click changes
  // their due dates.
  plan.confirmed = true;
  openDraft();
}

}  // namespace lumenar::invoices
