/*
 * Runs the average sales panel from its menu entry to the preview. The constructor lays out the
 * controls and hooks the events, the menu handler shows the page with fresh lists and cleared
 * lookups, and print turns the selections into a query and a MediaRequest. One set of boundaries,
 * worked out from the given day and the chosen period, feeds both the statement and the column
 * captions, so the two cannot drift apart.
 */
#include "reports/panels/sales_average.h"

#include "core/data/conexao.h"
#include "core/layout/design_parts.h"
#include "reports/formrelatorios.h"
#include "reports/panels/filters.h"
#include "reports/panels/price_panels.h"
#include "reports/panels/stock_filters.h"

namespace lumenar::reports {

namespace d = core::design;

// The controls are built on box in their member initialisers, so w and box must stay declared
// before them. The handlers hold this object's address, which must not change while the window
// lives.
SalesAveragePanel::SalesAveragePanel(TFormrelatorios& window) : w(window), box(window.panel(kPageMedia)) {
  design();
  w.addOpener("Mdiadevendas1Click", [this] { Mdiadevendas1Click(); });
  BitBtn21.OnClick = [this] { BitBtn21Click(); };
  // Shared with the quotation panel: both group boxes go with pgrel.
  BitBtn23.OnClick = [this] {
    w.panel(kPageCotacao).setVisible(false);
    w.hidePanel(kPageMedia);
  };
}

void SalesAveragePanel::design() {
  core::Tconexao& dm = w.session.conexao;
  // The seller lookup names its key column, COD, because that table is not keyed by CODIGO like
  // the others.
  lookupGrid(
      {
          {lgrupo, dbmediagrupo, "Grupo de produtos", dm.ds_grupopro},
          {lsubgrupo, dbmediasubgrupo, "Sub-Grupo de produtos", dm.ds_grupoprosub},
          {lmarca, dbmediamarca, "Marca de produtos", dm.ds_marca},
          {lfornecedor, dbmediafornecedor, "Fornecedor", dm.ds_fornecedor},
          {lcontrole, dbmediacontrole, "Controle de produtos", dm.ds_controle},
          {lvendedor, dbmediavendedor, "Vendedor/Representante", dm.ds_colabora, "COD"},
          {lempresa, dbmediaempresa, "Empresa", w.qlistaempresa},
      },
      8, 16, 3, 200);
  radioColumn(
      gpperiodo, "Período", 626, 16, 140,
      {{&medop1, "Semanal"}, {&medop2, "Mensal"}, {&medop3, "Trimestral"}, {&medop4, "Semestral"}, {&medop5, "Anual"}});
  // Matches the fallback of period(), which returns Mensal when no other button is checked.
  medop2.setChecked(true);
  medop10.setCaption("Totalizar por grupo");
  medop10.setBounds(626, 140, 140, 17);
  medop10.setChecked(true);
  // The average lists products by name alone: a group switch here would
  // promise totals the report does not print, so it is not offered.
  medop10.setVisible(false);
  d::button(BitBtn21, "Imprimir", 8, 250);
  d::button(BitBtn23, "Sair", 92, 250);
}

// The lists are reopened before the lookups are reset. The period buttons are not touched, so the
// last choice stays when the panel is opened again.
void SalesAveragePanel::Mdiadevendas1Click() {
  w.showPanel(kPageMedia);
  reopenProductLists(w);
  w.session.conexao.colabora.reopen();
  for (forms::DBLookupComboBox* l :
       {&dbmediagrupo, &dbmediasubgrupo, &dbmediamarca, &dbmediafornecedor, &dbmediacontrole, &dbmediavendedor})
    resetLookup(*l, kNoSelection6);
  resetLookup(dbmediaempresa);
}

AveragePeriod SalesAveragePanel::period() const {
  if (medop1.checked()) return AveragePeriod::Semanal;
  if (medop3.checked()) return AveragePeriod::Trimestral;
  if (medop4.checked()) return AveragePeriod::Semestral;
  if (medop5.checked()) return AveragePeriod::Anual;
  return AveragePeriod::Mensal;
}

void SalesAveragePanel::BitBtn21Click() { print(today()); }

void SalesAveragePanel::print(Date day) {
  SalesAverageInput in;
  in.bounds = averageBoundaries(day, period());
  // Filled by position: the order must follow the fields of the product filter, not the order on
  // the panel.
  in.product = {filterKey(dbmediagrupo), filterKey(dbmediasubgrupo), filterKey(dbmediamarca),
                filterKey(dbmediafornecedor), filterKey(dbmediacontrole)};
  in.vendedor = filterKey(dbmediavendedor);
  in.empresa = filterKey(dbmediaempresa);
  // The slot SUBCTAGPO carries the product control. The company filter is not written to a slot;
  // it reaches the report through the statement and the title.
  w.writeSlots({{"MARCA", in.product.marca},
                {"GRUPOPRO", in.product.grupo},
                {"SUBGPOPRO", in.product.subgrupo},
                {"FORNECEDOR", in.product.fornecedor},
                {"SUBCTAGPO", in.product.controle},
                {"VENDEDOR", in.vendedor}});
  MediaRequest request;
  request.rows = buildSalesAverageQuery(in);
  request.periodCaptions = averageCaptions(in.bounds);
  // The period word brings its own blanks, as in " Mensal ", so it needs no separator after the
  // filter texts.
  request.title = shownTexts({&dbmediaempresa, &dbmediafornecedor, &dbmediavendedor, &dbmediamarca, &dbmediagrupo,
                              &dbmediasubgrupo, &dbmediacontrole}) +
                  averagePeriodWord(period());
  // Emptied before the window is called, so that totals of an earlier report are not there when it
  // opens.
  w.state.stockTotals.clear();
  core::callWindow(w.session, w.session.reports.media, request);
}

}  // namespace lumenar::reports
