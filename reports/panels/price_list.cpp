/*
 * Runs two panels that share the same kinds of product filter, the price list and the products
 * below minimum. Each opener reloads the lists, clears the lookups and then shows its page. Each
 * print click fills an input struct, lets a builder turn it into a plan or a statement, records
 * the filters with writeSlots and calls the report window; when the builder returns nothing, a
 * message ends the click.
 */
#include "reports/panels/price_list.h"

#include "core/data/conexao.h"
#include "core/layout/design_parts.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "reports/formrelatorios.h"
#include "reports/panels/exits.h"
#include "reports/panels/filters.h"

namespace lumenar::reports {

namespace d = core::design;

PriceListPanel::PriceListPanel(TFormrelatorios& window) : w(window), box(window.panel(kPageListaPrecos)) {
  design();
  w.addOpener("Listadepreos1Click", [this] { Listadepreos1Click(); });
  BitBtn9.OnClick = [this] { BitBtn9Click(); };
  BitBtn10.OnClick = [this] { w.hidePanel(kPageListaPrecos); };
}

void PriceListPanel::design() {
  core::Tconexao& dm = w.session.conexao;
  lookupGrid({{lfornece, dbfornece, "Fornecedor", dm.ds_fornecedor},
              {lmarca, dbmarca, "Marca", dm.ds_marca},
              {lgrupo, dbgrupo, "Grupo", dm.ds_grupopro},
              {lsubgrupo, dbsubgrupo, "Sub-Grupo", dm.ds_grupoprosub},
              {lcontrole, dbcontrole, "Controle", dm.ds_controle}},
             8, 16, 1, 220);
  d::labelled(lposest, posest, 8, 206, 106, "Estoque");
  fillCombo(posest, priceListStockPositions(), "Geral");
  d::labelled(lformato, formato, 120, 206, 108, "Formato");
  fillCombo(formato, {"Retrato", "Paisagem"}, "Retrato");
  d::labelled(lordem, gpolisordem, 236, 206, 140, "Ordem");
  fillCombo(gpolisordem, priceListOrders(), "Alfabética");
  for (forms::CheckBox* c : {&exigecb1, &exigecb2}) c->setHint("Imprime desde que cadastrado esses codigos");
  exigecb1.setCaption("Exige Cód.Barras 1");
  exigecb1.setBounds(384, 210, 130, 17);
  exigecb2.setCaption("Exige Cód.Barras 2");
  exigecb2.setBounds(520, 210, 130, 17);
  gpcolunas.setCaption("Colunas");
  gpcolunas.setBounds(236, 12, 530, 110);
  // Captions are taken by position without a bounds check, so priceListColumns must give at least
  // as many entries as pop has boxes, in the same order.
  const std::span<const PriceListColumn> columns = priceListColumns();
  for (std::size_t i = 0; i < pop.size(); ++i) {
    pop[i].setCaption(columns[i].option);
    // Four boxes to a row, 128 across and 22 down: box 6 falls in column 2 of row 1, at 264, 38.
    pop[i].setBounds(8 + static_cast<int>(i % 4) * 128, 16 + static_cast<int>(i / 4) * 22, 124, 17);
  }
  // The first two columns start ticked. Opening the page resets the lookups but not these boxes,
  // so later ticks carry over to the next opening.
  pop[0].setChecked(true);
  pop[1].setChecked(true);
  d::button(BitBtn9, "Imprimir", 8, 250);
  d::button(BitBtn10, "Sair", 92, 250);
}

void PriceListPanel::Listadepreos1Click() {
  reopenProductLists(w);
  for (forms::DBLookupComboBox* l : {&dbfornece, &dbmarca, &dbgrupo, &dbsubgrupo, &dbcontrole})
    resetLookup(*l, kNoSelection6);
  w.showPanel(kPageListaPrecos);
}

// Lays out the controls and connects the clicks in one place, as this panel has no separate design
// method.
BelowMinimumPanel::BelowMinimumPanel(TFormrelatorios& window) : w(window), box(window.panel(kPageAbaixoMinimo)) {
  core::Tconexao& dm = w.session.conexao;
  lookupGrid({{lmarca, dbmin_marca, "Marca", dm.ds_marca},
              {lgrupo, dbmin_grupo, "Grupo", dm.ds_grupopro},
              {lsubgrupo, dbmin_subgrupo, "Sub-Grupo", dm.ds_grupoprosub},
              {lcontrole, dbmin_controle, "Controle", dm.ds_controle},
              {lfornece, dbmin_fornece, "Fornecedor do produto", dm.ds_fornecedor},
              {lempresa, dbmin_empresa, "Empresa", w.qlistaempresa}},
             8, 16, 3, 200);
  d::labelled(lordem, Ordemmini, 8, 96, 200, "Ordem de Impressão");
  fillCombo(Ordemmini, belowMinimumOrders(), "Cód. Original");
  opmin02.setCaption("Mínimo de Urgência");
  opmin02.setBounds(214, 114, 160, 17);
  d::button(BitBtn95, "Imprimir", 8, 250);
  d::button(BitBtn96, "Sair", 92, 250);
  w.addOpener("Abaixodomnimo1Click", [this] { Abaixodomnimo1Click(); });
  BitBtn95.OnClick = [this] { BitBtn95Click(); };
  BitBtn96.OnClick = [this] { BitBtn12Click(w); };
}

void BelowMinimumPanel::Abaixodomnimo1Click() {
  reopenProductLists(w);
  for (forms::DBLookupComboBox* l :
       {&dbmin_marca, &dbmin_grupo, &dbmin_subgrupo, &dbmin_controle, &dbmin_fornece, &dbmin_empresa})
    resetLookup(*l, kNoSelection6);
  w.showPanel(kPageAbaixoMinimo);
}

}  // namespace lumenar::reports

namespace lumenar::reports {

void PriceListPanel::BitBtn9Click() {
  PriceListInput in;
  // The five keys are matched by position: group, subgroup, brand, supplier, control. All come
  // from filterKey, so a swapped pair would still compile and filter on the wrong field.
  in.product = {filterKey(dbgrupo), filterKey(dbsubgrupo), filterKey(dbmarca), filterKey(dbfornece),
                filterKey(dbcontrole)};
  in.stock = posest.text();
  in.barcode1 = exigecb1.checked();
  in.barcode2 = exigecb2.checked();
  in.order = gpolisordem.text();
  // One entry per box in box order, ticked or not, so that entry i speaks for column i.
  for (const forms::CheckBox& c : pop) in.ticked.push_back(c.checked());
  in.landscape = formato.text() == "Paisagem";
  std::optional<PriceListPlan> plan = buildPriceList(in);
  if (!plan) {
    w.session.app.dialogs().message("Opção inválida");
    return;
  }
  // Written only once a plan exists, so a rejected option leaves the recorded filters as they
  // were.
  w.writeSlots({{"FORNECEDOR", in.product.fornecedor},
                {"MARCA", in.product.marca},
                {"GRUPOPRO", in.product.grupo},
                {"SUBGPOPRO", in.product.subgrupo},
                {"CONTAGPO", in.product.controle}});
  // A fifth or sixth column only fits the landscape layout.
  if (plan->landscape) formato.setText("Paisagem");
  // Subgroup and control narrow the list too, but the title does not name them.
  plan->request.title =
      "Lista de preços de produtos " + shownText(dbfornece) + " " + shownText(dbmarca) + " " + shownText(dbgrupo);
  core::Session& s = w.session;
  // The window follows the plan and not in.landscape, so a list that its columns made wider opens
  // in landscape even when "Retrato" was picked.
  core::callWindow(s, plan->landscape ? s.reports.relproa : s.reports.relproretrato, plan->request);
}

void BelowMinimumPanel::BitBtn95Click() {
  BelowMinimumInput in;
  in.product = {filterKey(dbmin_grupo), filterKey(dbmin_subgrupo), filterKey(dbmin_marca), filterKey(dbmin_fornece),
                filterKey(dbmin_controle)};
  in.empresa = filterKey(dbmin_empresa);
  in.order = Ordemmini.text();
  const std::optional<StockQuery> rows = buildBelowMinimumQuery(in);
  if (!rows) {
    w.session.app.dialogs().message("Opção inválida");
    return;
  }
  // The control key goes under "GRUPOCTA" here but under "CONTAGPO" in the price list, so the two
  // lists of slots are not interchangeable.
  w.writeSlots({{"MARCA", in.product.marca},
                {"GRUPOPRO", in.product.grupo},
                {"SUBGPOPRO", in.product.subgrupo},
                {"GRUPOCTA", in.product.controle},
                {"FORNECEDOR", in.product.fornecedor}});
  QtdeminiRequest request;
  request.rows = *rows;
  // The urgency tick does not reach the statement: the rows are already built, and the flag
  // travels beside them in the request and picks the title.
  request.urgency = opmin02.checked();
  request.title = request.urgency ? "Quantidade mínima de estoque - Qtde Urgência" : "Quantidade mínima de estoque";
  core::callWindow(w.session, w.session.reports.qtdemini, request);
}

}  // namespace lumenar::reports
