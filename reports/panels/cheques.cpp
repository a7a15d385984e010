/*
 * Drives the cheques panel: the table chosen decides which ordering items are offered, whether
 * bank and wallet can be picked, and which query and layout a print uses. The click handlers keep
 * the ordering list and the two bank lookups in step with the table. Printing gathers the controls
 * into a ChequesInput, asks chequesRefusal whether the mix makes sense, lets buildChequesQuery
 * write the statement, and runs it before the preview.
 */
#include "reports/panels/cheques.h"

#include "core/data/conexao.h"
#include "core/layout/design_parts.h"
#include "reports/formrelatorios.h"
#include "reports/panels/filters.h"
#include "reports/report_pages.h"

namespace lumenar::reports {

namespace d = core::design;

ChequesPanel::ChequesPanel(TFormrelatorios& window)
    : w(window),
      box(window.panel(kPageCheques)),
      chequesr(window.session.conexao.IB_TVKTAB, "chequesr"),
      chequese(window.session.conexao.IB_TVKTAB, "chequese") {
  design();
  w.addOpener("Relaodecheques1Click", [this] { Relaodecheques1Click(); });
  // Received and returned cheques share one handler, issued cheques and bank control the other,
  // because each pair reads the same database table and offers the same orderings.
  opc5.OnClick = [this] { opc5Click(); };
  opc10.OnClick = [this] { opc5Click(); };
  opc4.OnClick = [this] { opc4Click(); };
  opc9.OnClick = [this] { opc4Click(); };
  BitBtn7.OnClick = [this] { BitBtn7Click(); };
  BitBtn99.OnClick = [this] { BitBtn99Click(); };
  BitBtn8.OnClick = [this] { BitBtn8Click(); };
}

void ChequesPanel::design() {
  core::Tconexao& dm = w.session.conexao;
  lper.setCaption("Período");
  lper.setBounds(8, 16, 100, 14);
  dtini.setBounds(8, 30, 100, 21);
  dtfim.setBounds(112, 30, 100, 21);
  radioColumn(gpperiodo, "Período", 8, 56, 200, {{&opc1, "Cadastro"}, {&opc2, "Vencimento"}, {&opc3, "Baixa"}});
  radioColumn(gptabela, "Tabela", 216, 12, 200,
         {{&opc5, "Cheques Recebidos"}, {&opc4, "Cheques Emitidos"}, {&opc9, "Controle Bancário"},
          {&opc10, "Cheques Devolvidos"}});
  radioColumn(gpregistros, "Registros", 216, 112, 200, {{&opc6, "Pendentes"}, {&opc7, "Quitados"}, {&opc8, "Geral"}});
  opc2.setChecked(true);
  opc6.setChecked(true);
  d::labelled(lordem, ordem, 424, 12, 240, "Ordem de impressão");
  d::labelled(lbco, nbco, 424, 50, 160, "Banco/Carteira");
  ncar.setBounds(588, 64, 160, 21);
  d::lookup(nbco, nullptr, "", dm.ds_banco, "CODIGO", "NOME");
  d::lookup(ncar, nullptr, "", dm.ds_carteira, "CODIGO", "NOME");
  d::labelled(lresp, nresp, 424, 88, 240, "Responsável");
  d::lookup(nresp, nullptr, "", dm.qvendedor, "COD", "NOME");
  d::labelled(lempresa, cheempresa, 424, 126, 240, "Empresa");
  d::lookup(cheempresa, nullptr, "", dm.DQEmpresa, "CODIGO", "NOME");
  d::button(BitBtn7, "Imprimir", 424, 200);
  d::button(BitBtn99, "Filtro", 508, 200);
  d::button(BitBtn8, "Sair", 592, 200);
  // Set last: a table's click fills the ordering items.
  opc5.setChecked(true);
}

// Received cheques are the answer when none of the other three buttons is checked, so opc5 itself
// is never asked.
ChequeTable ChequesPanel::table() const {
  if (opc4.checked()) return ChequeTable::Emitidos;
  if (opc9.checked()) return ChequeTable::ControleBancario;
  if (opc10.checked()) return ChequeTable::Devolvidos;
  return ChequeTable::Recebidos;
}

// The list is emptied first, since the captions of the former table would otherwise remain beside
// the new ones, and the text is then set to the new table's default.
void ChequesPanel::fillOrder(ChequeTable t) {
  ordem.items().clear();
  for (const std::string& c : chequeOrderCaptions(t)) ordem.items().add(c);
  ordem.setText(chequeDefaultOrder(t));
}

void ChequesPanel::resetFilters() {
  nbco.setKeyValue(db::Value{});
  ncar.setKeyValue(db::Value{});
  resetLookup(cheempresa, kNoSelection6);
  resetLookup(nresp, kNoSelection6);
}

void ChequesPanel::Relaodecheques1Click() {
  core::Tconexao& dm = w.session.conexao;
  dtini.setDate(today());
  dtfim.setDate(today());
  w.showPanel(kPageCheques);
  // The table buttons keep their state between openings, so the bank lookups are set from the
  // current choice and not from a fixed start.
  const bool bank = table() == ChequeTable::Emitidos || table() == ChequeTable::ControleBancario;
  nbco.setEnabled(bank);
  ncar.setEnabled(bank);
  dm.QEmpresa.close();
  dm.QEmpresa.setSql("select * from empresa order by nome");
  dm.QEmpresa.open();
  dm.vendedor.close();
  dm.vendedor.setSql("select * from vendedor order by vendedor.nome");
  dm.vendedor.open();
  resetFilters();
  // A print right after opening orders by a column of the table shown.
  fillOrder(table());
  // Replaces the default that fillOrder has just set: received or returned cheques open ordered by
  // name, while a click on their button orders them by cheque number.
  if (!bank) ordem.setText("Chequerec.Nome");
}

void ChequesPanel::opc5Click() {
  nbco.setEnabled(false);
  ncar.setEnabled(false);
  // Also serves opc10: returned cheques have the same ordering items and default as received ones.
  fillOrder(ChequeTable::Recebidos);
}

void ChequesPanel::opc4Click() {
  nbco.setEnabled(true);
  ncar.setEnabled(true);
  // Also serves opc4: issued cheques have the same ordering items and default as bank control.
  fillOrder(ChequeTable::ControleBancario);
}

// Resets bank, wallet, company and responsible; the dates, the option buttons and the ordering
// stay as they are.
void ChequesPanel::BitBtn99Click() { resetFilters(); }

void ChequesPanel::BitBtn8Click() { w.hidePanel(kPageCheques); }

void ChequesPanel::BitBtn7Click() {
  ChequesInput in;
  in.table = table();
  // With no button matched the period falls back to the due date and, below, the status to
  // pending, the same choices design() checks at the start.
  in.period = opc3.checked() ? ChequePeriod::Baixa : opc1.checked() ? ChequePeriod::Cadastro : ChequePeriod::Vencimento;
  in.status = opc7.checked() ? ChequeStatus::Quitados : opc8.checked() ? ChequeStatus::Geral : ChequeStatus::Pendentes;
  // The refusal looks at the period and status alone, so it can come before the dates and filters
  // are read; a refused print writes no slot and runs no query.
  if (const std::string refusal = chequesRefusal(in); !refusal.empty()) {
    w.session.app.dialogs().message(refusal);
    return;
  }
  in.from = dtini.date();
  in.to = dtfim.date();
  in.order = ordem.text();
  in.responsible = chosenKey(nresp);
  in.company = chosenKey(cheempresa);
  // A bank or wallet picked earlier may still be in its disabled lookup. Reading both only while
  // enabled keeps it from reaching a listing of received cheques; the two are switched together,
  // so testing one is enough.
  if (nbco.enabled()) {
    in.bank = chosenKey(nbco);
    in.wallet = chosenKey(ncar);
  }
  // No bank chosen is written as 0, while the wallet is passed on as it is, empty or not.
  w.writeSlots({{"BANCO", in.bank.value_or(0)}, {"CARTEIRA", in.wallet}});
  const ChequesQuery q = buildChequesQuery(in);
  // The name set by buildChequesQuery picks the query object to load, so the names there and here
  // must agree.
  db::Query& data = q.query.name == "chequesr" ? chequesr : chequese;
  runQuery(data, q.query);
  LayoutRun run;
  run.layout = q.layout;
  run.queries.push_back(q.query);
  const std::string subtitle =
      "Período " + toBr(in.from) + "-" + toBr(in.to) + " " + q.label + " - " + shownText(nresp);
  // Both captions get the text whichever layout was picked, so no choice by layout is needed here.
  run.captions["subtitcheemi"] = subtitle;
  run.captions["subtitcherec"] = subtitle;
  if (in.table == ChequeTable::ControleBancario) {
    run.captions["cnbco"] = shownText(nbco);
    run.captions["cncar"] = shownText(ncar);
  }
  w.preview(run);
}

}  // namespace lumenar::reports
