/*
 * Lays out the best-sellers page, turns its controls into a BestSellersInput and hands the
 * resulting statement to the layout window rmaisvda. The constructor places the controls and wires
 * their handlers; opening the page reloads the lookup lists and restores the default filters. At
 * print time the choices take two routes: those that shape the statement go through input() and
 * buildBestSellersQuery, while the margin, code, analytic and redefine options go straight into
 * RmaisvdaRequest.
 */
#include "reports/panels/best_sellers.h"

#include <tuple>

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/layout/design_parts.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "reports/formrelatorios.h"
#include "reports/panels/filters.h"
#include "reports/panels/picks.h"

namespace lumenar::reports {

namespace d = core::design;

// design() comes first, so none of the handlers assigned below is attached while the initial
// checks and texts are set. The handlers capture this, so the panel must stay at its address for
// as long as the window can fire them.
BestSellersPanel::BestSellersPanel(TFormrelatorios& window) : w(window), box(window.panel(kPageMaisVendidos)) {
  design();
  w.addOpener("Maisvendidos1Click", [this] { Maisvendidos1Click(); });
  BitBtn13.OnClick = [this] { BitBtn13Click(); };
  BitBtn61.OnClick = [this] { BitBtn61Click(); };
  BitBtn14.OnClick = [this] { w.hidePanel(kPageMaisVendidos); };
  lcliente.OnClick = [this] { lclienteClick(); };
  const std::pair<forms::RadioButton*, int> periods[] = {
      {&mop1, 7}, {&mop2, 30}, {&mop3, 90}, {&mop4, 180}, {&mop5, 365}};
  // A period button moves only the start date; the end date keeps what the user left there. mop3,
  // for example, sets the start to 90 days before today. The number is copied into the handler,
  // since the loop's variables are gone by the time of the click.
  for (const auto& [button, days] : periods)
    button->OnClick = [this, days = days] { dtmaisini.setDate(addDays(today(), -days)); };
}

// Runs once, from the constructor. Maisvendidos1Click later restores only the lookups, the client,
// the NCM text and the period, so the other options keep the user's last choice from one opening
// to the next.
void BestSellersPanel::design() {
  core::Tconexao& dm = w.session.conexao;
  lper.setCaption("Período");
  lper.setBounds(8, 16, 100, 14);
  dtmaisini.setBounds(8, 30, 90, 21);
  dtmaisfim.setBounds(102, 30, 90, 21);
  gpperiodo.setCaption("");
  gpperiodo.setBounds(8, 54, 184, 56);
  // Two rows, each button as wide as its caption.
  const std::tuple<forms::RadioButton*, const char*, int, int, int> periods[] = {{&mop1, "Semana", 4, 12, 66},
                                                                                 {&mop2, "Mês", 70, 12, 46},
                                                                                 {&mop5, "Anual", 116, 12, 60},
                                                                                 {&mop3, "Trimestre", 4, 32, 80},
                                                                                 {&mop4, "Semestre", 88, 32, 80}};
  // The first row is packed edge to edge: mop1 ends at 4 + 66 = 70, where mop2 starts, and mop2
  // ends at 70 + 46 = 116, where mop5 starts. A wider caption means moving its neighbours too.
  for (const auto& [button, caption, x, y, width] : periods) {
    button->setCaption(caption);
    button->setBounds(x, y, width, 17);
  }
  mop2.setChecked(true);
  mop6.setCaption("Sem vendas");
  mop6.setBounds(8, 114, 90, 17);
  mop12.setCaption("Rel. analítico");
  mop12.setBounds(100, 114, 96, 17);
  mop12.setChecked(true);
  radioColumn(gpcodigo, "Código", 8, 132, 184, {{&opcmvoriginal, "Cód.Original"}, {&opcmvcadastro, "Cód.Cadastro"}});
  opcmvoriginal.setChecked(true);
  margemcheca.setCaption("Filtrar a Margem ");
  margemcheca.setBounds(8, 192, 120, 17);
  margemtipo.setBounds(8, 210, 50, 21);
  fillCombo(margemtipo, {"Cpa", "Vda", "Cus"}, "Cpa");
  margemmaior.setBounds(60, 210, 48, 21);
  fillCombo(margemmaior, {">=", "<=", "="}, ">=");
  margemvalor.setBounds(112, 210, 80, 21);
  // Written with a decimal comma; this panel passes the margin on as text and does not parse it.
  margemvalor.setText("0,00");
  relMaisDefQtMin.setCaption("Def. qt.mínima");
  relMaisDefQtMin.setBounds(8, 236, 120, 17);
  relMaisDefQtMin.setChecked(false);

  lookupGrid(
      {
          {lgpo, dbmgpo, "Grupo", dm.ds_grupopro},
          {lsub, dbmsub, "Sub-Grupo", dm.ds_grupoprosub},
          {lmar, dbmmar, "Marca", dm.ds_marca},
          {lfor, dbmfor, "Fornecedor", dm.ds_fornecedor},
          {lctr, dbmctr, "Controle", dm.ds_controle},
          {lemp, dbmemp, "Empresa", w.qlistaempresa},
          {lven, dbmven, "Vendedor", w.qvende, "COD"},
          {lsup, dbmsup, "Supervisor", dm.ds_colabora, "COD"},
          {ltipocli, tipoclimaisvda, "Tipo de cliente", w.qtipocola},
      },
      204, 16, 3, 140);
  lcliente.setCaption("Cliente");
  lcliente.setBounds(204, 130, 60, 14);
  ednclimaisvd.setBounds(204, 144, 330, 21);
  ednclimaisvd.setReadOnly(true);
  d::labelled(lncm, ncm, 540, 130, 90, "NCM");
  d::labelled(lagrupar, mop7, 204, 168, 96, "Agrupar");
  // The grouping, order, documents, accounting and movement combos take their items from the
  // tables buildBestSellersQuery looks the text up in, so the captions cannot drift apart. The
  // preset in the last argument is typed by hand and has to follow any change of caption.
  fillCombo(mop7, bestSellersGroupings(), "Geral");
  d::labelled(lordem, cbordemmais, 304, 168, 120, "Ordem de impressão");
  fillCombo(cbordemmais, bestSellersOrders(), "Qtde de Vendas");
  d::labelled(ldocumentos, mop13, 428, 168, 104, "Documentos");
  fillCombo(mop13, bestSellersDocuments(), "Geral");
  d::labelled(llancamentos, dblancamentos, 204, 206, 140, "Lançamentos contábeis");
  fillCombo(dblancamentos, bestSellersAccounting(), "Geral");
  d::labelled(lestoque, dbestoque, 350, 206, 150, "Movimentação do estoque");
  fillCombo(dbestoque, bestSellersMovements(), "Com movimentação");
  d::button(BitBtn13, "Imprimir", 204, 250);
  d::button(BitBtn61, "Filtro", 288, 250, 80, "Cancela o filtro ativo");
  d::button(BitBtn14, "Sair", 372, 250);
}

// The client's text and client_ are cleared together: the statement filters by the code, so a code
// left behind would go on filtering with no client shown.
void BestSellersPanel::resetLookups() {
  for (forms::DBLookupComboBox* l : {&dbmemp, &dbmfor, &dbmmar, &dbmgpo, &dbmsub, &dbmctr, &dbmven, &dbmsup})
    resetLookup(*l, kNoSelection6);
  resetLookup(tipoclimaisvda);
  ednclimaisvd.setText("");
  client_.reset();
}

// The lists are reopened before the lookups are reset and the page is shown, so the user picks
// from freshly read rows.
void BestSellersPanel::Maisvendidos1Click() {
  reopenProductLists(w);
  w.vende.reopen();
  w.session.conexao.colabora.reopen();
  reopenClientTypes(w);
  resetLookups();
  ncm.setText("");
  w.showPanel(kPageMaisVendidos);
  dtmaisini.setDate(addDays(today(), -30));
  dtmaisfim.setDate(today());
  // Matches the start date set above, as mop2 stands for 30 days.
  mop2.setChecked(true);
}

// The NCM text stays: it is typed, not picked.
void BestSellersPanel::BitBtn61Click() { resetLookups(); }

// Leaving the picker without a choice keeps the earlier client; the filter button or a new opening
// of the page clears it.
void BestSellersPanel::lclienteClick() {
  if (const auto chosen = pickAnyClient(w.session)) {
    client_ = chosen->code;
    ednclimaisvd.setText(pickText(chosen->code, chosen->name));
  }
}

// Combo choices travel as their captions. The query builder maps them to fixed clauses, so no
// caption read here ends up in the SQL itself.
BestSellersInput BestSellersPanel::input() {
  BestSellersInput in;
  in.from = dtmaisini.date();
  in.to = dtmaisfim.date();
  in.product = {filterKey(dbmgpo), filterKey(dbmsub), filterKey(dbmmar), filterKey(dbmfor), filterKey(dbmctr)};
  in.empresa = filterKey(dbmemp);
  in.vendedor = filterKey(dbmven);
  in.clientType = filterKey(tipoclimaisvda);
  in.client = client_;
  in.ncm = ncm.text();
  in.grouping = mop7.text();
  in.order = cbordemmais.text();
  in.documents = mop13.text();
  in.accounting = dblancamentos.text();
  in.movement = dbestoque.text();
  in.withoutSales = mop6.checked();
  return in;
}

// The period and the statement are checked before the question about minimum quantities, so the
// user is not asked to confirm anything for a report that cannot run.
void BestSellersPanel::BitBtn13Click() {
  core::Session& s = w.session;
  const BestSellersInput in = input();
  if (!periodAccepted(w, in.from, in.to)) return;
  const std::optional<BestSellersQuery> q = buildBestSellersQuery(in);
  if (!q) {
    s.app.dialogs().message("Opção inválida");
    return;
  }
  RmaisvdaRequest request;
  // Any answer but Yes still prints the report; it only leaves request.redefine untouched.
  if (relMaisDefQtMin.checked() &&
      s.app.dialogs().askYesNo("O sistema vai refazer a qtde mínima atual") == forms::DialogResult::Yes) {
    request.redefine = true;
  }
  request.rows = q->rows;
  request.groupField = q->groupField;
  request.analytic = mop12.checked();
  request.title = "Prod. mais vendidos em " + toBr(in.from) + " a " + toBr(in.to) + " " + shownText(dbmven) + " " +
                  shownText(dbmsup) + " " + shownText(tipoclimaisvda) + " " + ednclimaisvd.text();
  // Both names are columns of the statement built above, p.codfabrica and p.CODIGO.
  request.codeField = opcmvoriginal.checked() ? "CODFABRICA" : "CODIGO";
  request.marginFilter = margemcheca.checked();
  request.marginKind = margemtipo.text();
  request.marginComparison = margemmaior.text();
  request.marginValue = margemvalor.text();
  // The product filter goes along a second time as plain keys, next to the statement that already
  // applies it.
  request.marca = zeroIfAll(in.product.marca);
  request.fornecedor = zeroIfAll(in.product.fornecedor);
  request.controle = zeroIfAll(in.product.controle);
  request.grupo = zeroIfAll(in.product.grupo);
  request.subgrupo = zeroIfAll(in.product.subgrupo);
  request.ncm = in.ncm;
  // Emptied before the window is called, so totals left by an earlier run are gone when the layout
  // starts.
  w.state.stockTotals.clear();
  core::callWindow(s, s.reports.rmaisvda, request);
}

}  // namespace lumenar::reports
