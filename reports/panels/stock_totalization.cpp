/*
 * Runs the stock totalization panel, from its layout to the request for the preview window. The
 * opener reloads the lists and resets the filter and the dates, so each visit starts fresh.
 * Printing checks the period, builds the statement from the filter, and passes it on with the
 * display options in a TotalizacaoRequest.
 */
#include "reports/panels/stock_totalization.h"

#include "core/data/conexao.h"
#include "core/layout/design_parts.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "reports/formrelatorios.h"
#include "reports/panels/filters.h"

namespace lumenar::reports {

namespace d = core::design;

StockTotalizationPanel::StockTotalizationPanel(TFormrelatorios& window)
    : w(window), box(window.panel(kPageTotalizacao)) {
  design();
  w.addOpener("otalizaodosestoque1Click", [this] { otalizaodosestoque1Click(); });
  BitBtn48.OnClick = [this] { BitBtn48Click(); };
  BitBtn50.OnClick = [this] { BitBtn50Click(); };
  BitBtn49.OnClick = [this] { w.hidePanel(kPageTotalizacao); };
}

void StockTotalizationPanel::design() {
  core::Tconexao& dm = w.session.conexao;
  lper.setCaption("Período de totalização ");
  lper.setBounds(8, 16, 190, 14);
  dtpedido.setBounds(8, 30, 90, 21);
  dtpedidof.setBounds(102, 30, 90, 21);
  lookupGrid(
      {
          {lgrupo, dbtotgrupo, "Grupo", dm.ds_grupopro},
          {lsubgrupo, dbtotsubgrupo, "Sub-Grupo", dm.ds_grupoprosub},
          {lmarca, dbtotmarca, "Marca", dm.ds_marca},
          {lfornece, dbtotfornece, "Fornecedor", dm.ds_fornecedor},
          {lcontrole, dbtotcontrole, "Controle", dm.ds_controle},
          {lempresa, empresatot, "Empresa", w.qlistaempresa},
      },
      204, 16, 3, 180);
  d::labelled(lestoque, tpestoque, 8, 56, 90, "Estoque");
  fillCombo(tpestoque, {"Positivo", "Negativo", "Zerado", "Geral"}, "Positivo");
  d::labelled(lmovi, tpmovi, 102, 56, 90, "Movimentação");
  // The items come from stockMovements, and the chosen text itself goes to
  // buildStockTotalizationQuery, so "Geral" must stay among them.
  fillCombo(tpmovi, stockMovements(), "Geral");
  const std::pair<forms::CheckBox*, const char*> options[] = {{&opcusto, "Imprime Custo Total"},
                                                              {&opcustouni, "Imprime Custo Unitário"},
                                                              {&mop72, "Classificar por grupo de produtos"},
                                                              {&totcodigo, "Imprimir Código original"}};
  // The four boxes land at 100, 120, 140 and 160.
  int y = 100;
  for (const auto& [check, caption] : options) {
    check->setCaption(caption);
    check->setBounds(8, y, 190, 17);
    y += 20;
  }
  opcusto.setChecked(true);
  d::button(BitBtn48, "Imprimir", 204, 250);
  d::button(BitBtn50, "Filtro", 288, 250, 80, "Cancela o filtro ativo");
  d::button(BitBtn49, "Sair", 372, 250);
}

// Resets the six lookups only; the dates, the combos and the check boxes keep their values.
void StockTotalizationPanel::BitBtn50Click() {
  for (forms::DBLookupComboBox* l :
       {&dbtotgrupo, &dbtotsubgrupo, &dbtotmarca, &dbtotfornece, &dbtotcontrole, &empresatot})
    resetLookup(*l, kNoSelection6);
}

void StockTotalizationPanel::otalizaodosestoque1Click() {
  // The lists are reloaded before the lookups are reset, so the panel shows current rows when it
  // appears.
  reopenProductLists(w);
  BitBtn50Click();
  dtpedido.setDate(today());
  dtpedidof.setDate(today());
  w.showPanel(kPageTotalizacao);
}

// Nothing is sent to the preview until both the period and the statement are accepted.
void StockTotalizationPanel::BitBtn48Click() {
  StockTotalizationInput in;
  in.from = dtpedido.date();
  in.to = dtpedidof.date();
  if (!periodAccepted(w, in.from, in.to)) return;
  // Filled by position in the order of ProductKeys: group, sub-group, brand, supplier, control.
  // The five have one type, so a swapped pair would still compile and filter on the wrong column.
  in.product = {filterKey(dbtotgrupo), filterKey(dbtotsubgrupo), filterKey(dbtotmarca), filterKey(dbtotfornece),
                filterKey(dbtotcontrole)};
  in.empresa = filterKey(empresatot);
  in.movement = tpmovi.text();
  in.byGroup = mop72.checked();
  // No statement comes back when the input cannot be turned into one; the user is told and the
  // panel stays open.
  const std::optional<StockQuery> rows = buildStockTotalizationQuery(in);
  if (!rows) {
    w.session.app.dialogs().message("Opção inválida");
    return;
  }
  TotalizacaoRequest request;
  request.rows = *rows;
  request.title = "Estoque Geral " + shownText(empresatot) + " Periodo " + toBr(in.from) + " a " + toBr(in.to);
  // The stock position is not part of the query input; it travels only in the request.
  request.stockPosition = tpestoque.text();
  // Names the field whose code is printed: CODFABRICA when the original code is ticked, CODIGO
  // otherwise.
  request.codeField = totcodigo.checked() ? "CODFABRICA" : "CODIGO";
  request.showCost = opcusto.checked();
  request.showUnitCost = opcustouni.checked();
  // Grouping goes to both the statement and the request, taken from the same value so that they
  // cannot disagree.
  request.byGroup = in.byGroup;
  // Emptied before the call, so that no totals of an earlier run are left when the window starts.
  w.state.stockTotals.clear();
  core::callWindow(w.session, w.session.reports.totalizacao, request);
}

}  // namespace lumenar::reports
