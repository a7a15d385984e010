// The receivables search: the filter controls read into the search's input,
// the list (pesqcta) and its total (somactar), the filter reset and the
// "Selecionados" filter.
#include "core/data/conexao.h"
#include "finance/receivables/formctarec.h"
#include "finance/state.h"
#include "finance/titles/terminal_marks.h"
#include "platform/db/dataset.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/storable_text.h"

namespace lumenar::finance {
namespace {

// A lookup bound to the user's CODIGOS row filters while it shows a name and
// its column is not 0.
std::optional<std::int64_t> codesFilter(const forms::DBLookupComboBox& box, db::DataSet& codes) {
  // The shown text is tested first: a column still holding 7 gives no filter once its box is
  // empty.
  if (box.text().empty() || !codes.active() || codes.isEmpty()) return std::nullopt;
  const db::Field& f = codes.fieldByName(box.dataField());
  if (f.isNull() || f.asInt64() == 0) return std::nullopt;
  return f.asInt64();
}

}  // namespace

// The list and its total both take their input from here, so a filter added here reaches the two
// of them alike.
ReceivablesSearchInput TFormctarec::searchInput() {
  ReceivablesSearchInput in;
  in.text = editpesquisa.text();
  in.pedido = edpedido.text();
  in.codcli = edcodcli.text();
  in.registro = edregistro.text();
  in.withoutRevenue = semrec.checked();
  in.remittance = opremessa.checked();
  in.remittanceFile = edarqremessa.text();
  in.period = oppercta.checked();
  // The first checked option wins; with none checked the period applies to Cadastro.
  in.periodDate = opper2.checked()   ? PeriodDate::Vencimento
                  : opper3.checked() ? PeriodDate::Baixa
                  : opper4.checked() ? PeriodDate::Boletos
                                     : PeriodDate::Cadastro;
  in.from = PeriodoI.date();
  in.to = PeriodoF.date();
  in.situation = opsit1.checked() ? Situation::Pendentes : opsit2.checked() ? Situation::Quitados : Situation::Geral;
  in.order = listaordem.itemIndex();
  db::DataSet& codes = dm().codigos;
  in.grupocta = codesFilter(dbccucta, codes);
  in.contagpo = codesFilter(dbnatcta, codes);
  in.subctagpo = codesFilter(dbaplcta, codes);
  in.banco = codesFilter(dbbcocta, codes);
  in.carteira = codesFilter(dbcarcta, codes);
  in.marca = codesFilter(dbempcta, codes);
  in.vendedor = codesFilter(dbvendedor, codes);
  in.gerente = codesFilter(dbgerente, codes);
  if (!dbcondpagto.text().empty()) in.condpagto = db::toInt64(dbcondpagto.keyValue());
  if (!dbnterminal.text().empty()) in.terminalName = dbnterminal.text();
  // Any flag value other than "S" confines the search to the login company.
  if (userFlag("O050") != "S") in.onlyCompany = loginCompany();
  // The terminal's mark travels in this state and not in a control, so whoever sets or clears it
  // decides what the next search lists.
  in.vfiltro = state.vfiltro;
  return in;
}

// False means the text or the filters were refused; the previous list is then still open, because
// the query is closed only after both checks. An empty result still returns true.
bool TFormctarec::pesqcta() {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!forms::searchTextAccepted(dialogs, dm().TVKTAB, editpesquisa.text())) return false;
  const ReceivablesSearch search = buildReceivablesSearch(searchInput());
  if (!search.error.empty()) {
    dialogs.message(search.error);
    return false;
  }
  // Settlement and \"Recibo 1\" read this order later, so their titles follow the last search.
  state.vordem = search.vordem;
  qrecebe.close();
  qrecebe.setSql(search.sql);
  // The parameters belong to the new statement, so they are bound after setSql and before open.
  for (const auto& [name, value] : search.params) qrecebe.paramByName(name).setValue(value);
  qrecebe.open();
  if (qrecebe.isEmpty() && !edpedido.text().empty() && oppercta.checked())
    dialogs.message("Pedido não existe ou desmarque o período de pesquisa");
  return true;
}

bool TFormctarec::somactar() {
  const ReceivablesSearch total = buildReceivablesTotal(searchInput());
  if (!total.error.empty()) {
    session.app.dialogs().message(total.error);
    return false;
  }
  // The total replaces the remembered order as well, not just the list.
  state.vordem = total.vordem;
  somacta.close();
  somacta.setSql(total.sql);
  for (const auto& [name, value] : total.params) somacta.paramByName(name).setValue(value);
  somacta.open();
  return true;
}

// Resets controls only: the caller has to run the search, and the period and situation options
// keep their values.
void TFormctarec::filtra() {
  editpesquisa.clear();
  db::DataSet& codes = dm().codigos;
  if (codes.active() && !codes.isEmpty()) {
    codes.edit();
    for (const char* column : {"VENDEDOR", "GRUPOCTA", "CONTAGPO", "SUBCTAGPO", "BANCO", "CARTEIRA", "EMPRESA",
                               "ENTREGADOR", "STATUSOS1"})
      codes.fieldByName(column).clear();
    // Users held to one company keep the MARCA value they have.
    if (userFlag("O050") == "S") codes.fieldByName("MARCA").clear();
  }
  opremessa.setChecked(false);
  dbnterminal.setKeyValue(kAll);
  dbcondpagto.setKeyValue(kAll);
}

void TFormctarec::btnpesqClick() {
  // Drops a terminal mark left by \"Selecionados\", so the search goes by the controls alone.
  state.vfiltro.clear();
  pesqcta();
}

void TFormctarec::BtnSelecionadosClick() {
  const std::optional<int> n = terminalOrRefuse();
  if (!n) return;
  state.vfiltro.clear();
  // The mark is set after the clear, which would otherwise wipe it, and before pesqcta, which
  // reads it.
  state.vfiltro.terminalMark = *n;
  filtra();
  for (forms::Edit* e : {&edpedido, &editpesquisa, &edcodcli, &edregistro}) e->clear();
  // Without this, marked titles dated outside the chosen period would be missing from the list,
  // and from the remittance that is built from it.
  oppercta.setChecked(false);
  pesqcta();
}

}  // namespace lumenar::finance
