// The payables search: the filter controls read into the search's input, the
// list (pesqpag), the filter reset, "Selecionados", the mark toggle, and the
// list's reloads on one payable.
#include "core/data/conexao.h"
#include "core/login/login_text.h"
#include "core/state.h"
#include "finance/payables/formctapag.h"
#include "finance/state.h"
#include "finance/titles/payable_marks.h"
#include "platform/db/dataset.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/storable_text.h"

namespace lumenar::finance {

// No text or a null key means no restriction, given as nullopt so that it cannot be mistaken for
// code 0.
std::optional<std::int64_t> TFormctapag::lookupKey(const forms::DBLookupComboBox& box) const {
  if (box.text().empty() || db::isNull(box.keyValue())) return std::nullopt;
  return db::toInt64(box.keyValue());
}

PayablesSearchInput TFormctapag::searchInput() {
  PayablesSearchInput in;
  in.text = editpesquisa.text();
  in.number = pedpesq.text();
  in.period = dtaper.checked();
  // The choices are tested in turn and the last one is the fallback: with neither due date nor
  // settlement date checked, the period goes by registration date. The situation below falls back
  // to Geral in the same way.
  in.periodDate = opvencimento.checked() ? PayablePeriod::Vencimento
                  : opbaixa.checked()    ? PayablePeriod::Baixa
                                         : PayablePeriod::Cadastro;
  in.from = PeriodoI.date();
  in.to = PeriodoF.date();
  in.situation = opsit1.checked()   ? PayableSituation::Pendentes
                 : opsit2.checked() ? PayableSituation::Quitados
                                    : PayableSituation::Geral;
  in.pendingEntry = pendente.checked();
  in.order = listaordem.text();
  in.condpagto = lookupKey(pgcondpg);
  in.empresa = lookupKey(pgempresa);
  in.grupocta = lookupKey(pggpo);
  in.ctagrupo = lookupKey(pgcta);
  in.subctagpo = lookupKey(pgsub);
  in.bancocart = lookupKey(pgbco);
  in.cartbanco = lookupKey(pgcar);
  in.vendedor = lookupKey(pgcomp);
  // Set only while "Selecionados" is in force; otherwise the marks play no part in the search.
  if (state.vfiltropag) in.markedBy = session.state.vterminal;
  return in;
}

// The window's way of changing what the list shows: it also keeps the SQL and parameters in
// listShown_, which the listing report uses. Opening qpagar elsewhere with another statement would
// make the two disagree.
void TFormctapag::openList(const std::string& sql, const db::NamedValues& params) {
  qpagar.close();
  qpagar.setSql(sql);
  // The parameters exist only once the SQL is set, so the values come after it and before the
  // open.
  for (const auto& [name, value] : params) qpagar.paramByName(name).setValue(value);
  qpagar.open();
  listShown_ = {sql, params, {}};
}

// Checks the text, builds the search and opens the list. On a false return the previous list is
// still there, as both refusals come before openList.
bool TFormctapag::pesqpag() {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!forms::searchTextAccepted(dialogs, dm().TVKTAB, editpesquisa.text())) return false;
  const PayablesSearch search = buildPayablesSearch(searchInput());
  if (!search.error.empty()) {
    dialogs.message(search.error);
    return false;
  }
  openList(search.sql, search.params);
  return true;
}

// The list on one payable alone (after "Novo", a CT-e import, "Recibo").
void TFormctapag::showPayable(std::int64_t codigo) {
  openList(std::string(kPayablesSelect) + " and contapag.codigo=:vcod" + kPayablesOrder, {{"vcod", codigo}});
}

void TFormctapag::filtro() {
  db::DataSet& codes = dm().codigos;
  if (codes.active() && !codes.isEmpty()) {
    codes.edit();
    for (const char* column : {"VENDEDOR", "GRUPOCTA", "CONTAGPO", "SUBCTAGPO", "BANCO", "CARTEIRA"})
      codes.fieldByName(column).clear();
    // The company is cleared only for users with right O050; for others the record keeps the one
    // it has.
    if (may("O050")) codes.fieldByName("EMPRESA").clear();
  }
  editpesquisa.clear();
  for (forms::DBLookupComboBox* box : {&pgempresa, &pggpo, &pgcta, &pgsub, &pgbco, &pgcar, &pgcomp, &pgcondpg})
    box->setKeyValue(kAll);
}

void TFormctapag::btnpesqClick() {
  // An ordinary search leaves the "Selecionados" view, so it covers unmarked payables too.
  state.vfiltropag = false;
  pesqpag();
}

void TFormctapag::BtnSelecionadosClick() {
  const std::string refusal = payableMarkRefusal(session.state.vterminal);
  if (!refusal.empty()) {
    session.app.dialogs().message(refusal);
    return;
  }
  // Set before pesqpag, which reads it through searchInput. The filters, number, text and period
  // are then cleared because each would hide some of the marked payables.
  state.vfiltropag = true;
  filtro();
  pedpesq.clear();
  editpesquisa.clear();
  dtaper.setChecked(false);
  pesqpag();
}

void TFormctapag::dbpagarDblClick() {
  if (tmotivo.visible()) return;
  const std::int64_t codigo = currentPayable();
  if (codigo == 0) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  const std::string refusal = payableMarkRefusal(session.state.vterminal);
  if (!refusal.empty()) {
    dialogs.message(refusal);
    return;
  }
  // Taken before the toggle so that reopenList can return to the same position.
  const int row = qpagar.recNo();
  // A row another terminal marked passes to this one without a question.
  const PayableToggle done = togglePayableMark(dm().IB_TVKTAB, codigo, session.state.vterminal);
  // Nothing was toggled, so the list needs no reload and keeps its place.
  if (done == PayableToggle::InUse) {
    dialogs.message("Registro em uso por outro usuário");
    return;
  }
  reopenList(row);
}

}  // namespace lumenar::finance
