/*
 * Runs two panels of the reports window that choose products by brand, group and sub-group and
 * preview a price report. Each constructor lays out the boxes, registers an opener under a handler
 * name and wires the buttons. The opener reloads the lists and shows the page; the print button
 * reads the boxes into keys, saves them, builds the statement and the title, and hands the request
 * to the report. Both panels share the helpers below and the same saved slots, but only the
 * analysis panel shows those slots when it opens.
 */
#include "reports/panels/price_panels.h"

#include "core/data/conexao.h"
#include "core/layout/design_parts.h"
#include "reports/formrelatorios.h"
#include "reports/panels/filters.h"

namespace lumenar::reports {

namespace d = core::design;

namespace {

// Holds references, so the two panels can share chosenKeys and titled although their boxes have
// different names. The three members have the same type: a swapped order still compiles and would
// filter by the wrong table.
struct BrandGroupSub {
  forms::DBLookupComboBox& marca;
  forms::DBLookupComboBox& grupo;
  forms::DBLookupComboBox& subgrupo;
};

// The keys chosen, written to the user's row as they are used.
ProductKeys chosenKeys(TFormrelatorios& w, const BrandGroupSub& boxes) {
  ProductKeys keys;
  keys.marca = filterKey(boxes.marca);
  keys.grupo = filterKey(boxes.grupo);
  keys.subgrupo = filterKey(boxes.subgrupo);
  // Both panels write these three slots, so printing a quotation also changes what the analysis
  // panel shows at its next opening.
  w.writeSlots({{"MARCA", keys.marca}, {"GRUPOPRO", keys.grupo}, {"SUBGPOPRO", keys.subgrupo}});
  return keys;
}

// The title followed by "/" and each chosen filter's text, brand first.
std::string titled(std::string title, const BrandGroupSub& boxes) {
  // A filter without a choice leaves no gap: brand "A" and sub-group "C" with no group add "/A/C".
  for (forms::DBLookupComboBox* b : {&boxes.marca, &boxes.grupo, &boxes.subgrupo})
    if (filterKey(*b)) title += "/" + shownText(*b);
  return title;
}

// The queries belong to the session's data module, not to a panel; reopening them brings rows
// changed since the last opening into the lists. The casts give the three queries one pointer type
// for the loop.
void reopenLists(TFormrelatorios& w) {
  core::Tconexao& dm = w.session.conexao;
  for (db::Query* q : {static_cast<db::Query*>(&dm.marca), static_cast<db::Query*>(&dm.grupopro),
                       static_cast<db::Query*>(&dm.grupoprosub)})
    q->reopen();
}

}  // namespace

// The handlers capture this, so the panel must stay at its address for as long as the window can
// call them.
PriceAnalysisPanel::PriceAnalysisPanel(TFormrelatorios& window) : w(window), box(window.panel(kPageAnalise)) {
  core::Tconexao& dm = w.session.conexao;
  lookupGrid({{lmar, commar, "Marca", dm.ds_marca},
              {lgpo, comgpo, "Grupo", dm.ds_grupopro},
              {lsub, comsub, "Sub-Grupo", dm.ds_grupoprosub}},
             8, 16, 1, 300);
  d::button(BitBtn15, "Imprimir", 8, 250);
  d::button(BitBtn16, "Sair", 92, 250);
  w.addOpener("Anlisedepreos1Click", [this] { Anlisedepreos1Click(); });
  BitBtn15.OnClick = [this] { BitBtn15Click(); };
  BitBtn16.OnClick = [this] { w.hidePanel(kPageAnalise); };
}

// The filters show what the user's row kept from the last print.
void PriceAnalysisPanel::Anlisedepreos1Click() {
  // The lists are reloaded before the saved keys are shown, so each key meets fresh rows.
  reopenLists(w);
  showCodigosSlot(w, commar, "MARCA");
  showCodigosSlot(w, comgpo, "GRUPOPRO");
  showCodigosSlot(w, comsub, "SUBGPOPRO");
  w.showPanel(kPageAnalise);
}

void PriceAnalysisPanel::BitBtn15Click() {
  const BrandGroupSub boxes{commar, comgpo, comsub};
  AnaliseprecoRequest request;
  // chosenKeys saves the choices as it reads them, so they are written before the preview is
  // called.
  request.rows = buildPriceAnalysisQuery(chosenKeys(w, boxes));
  request.title = titled("Relatório de análise de preços aplicados ", boxes);
  core::callWindow(w.session, w.session.reports.analisepreco, request);
}

QuotationPanel::QuotationPanel(TFormrelatorios& window) : w(window), box(window.panel(kPageCotacao)) {
  core::Tconexao& dm = w.session.conexao;
  lookupGrid({{lmar, DBLookupComboBox9, "Marca", dm.ds_marca},
              {lgpo, DBLookupComboBox7, "Grupo", dm.ds_grupopro},
              {lsub, DBLookupComboBox8, "Sub-Grupo", dm.ds_grupoprosub}},
             8, 16, 1, 300);
  const std::pair<forms::CheckBox*, const char*> options[] = {{&opcota1, "Listar produtos com qtde em estoque 0"},
                                                              {&opneg, "Listar produtos com qtde negativa"},
                                                              {&opcota2, "Listar produtos abaixo do mínimo"},
                                                              {&opcota3, "Listar apenas produtos com mínimo definido"}};
  // The boxes stand 20 apart, at 130, 150, 170 and 190. All but opcota3 start ticked, which agrees
  // with the defaults of QuotationOptions. The ticks are set here and not in the opener, so they
  // last from one opening to the next.
  int y = 130;
  for (const auto& [check, caption] : options) {
    check->setCaption(caption);
    check->setBounds(8, y, 300, 17);
    check->setChecked(check != &opcota3);
    y += 20;
  }
  d::button(BitBtn19, "Imprimir", 8, 250);
  d::button(BitBtn20, "Sair", 92, 250);
  w.addOpener("Cotaodepreos1Click", [this] { Cotaodepreos1Click(); });
  BitBtn19.OnClick = [this] { BitBtn19Click(); };
  BitBtn20.OnClick = [this] { w.hidePanel(kPageCotacao); };
}

void QuotationPanel::Cotaodepreos1Click() {
  w.showPanel(kPageCotacao);
  reopenLists(w);
  // The lookups are reset instead of being filled from the saved slots, so a quotation starts
  // without the last filters.
  for (forms::DBLookupComboBox* l : {&DBLookupComboBox9, &DBLookupComboBox7, &DBLookupComboBox8})
    resetLookup(*l, kNoSelection6);
}

void QuotationPanel::BitBtn19Click() {
  // Brand, group, sub-group: the numbers in the names (9, 7, 8) do not follow that order.
  const BrandGroupSub boxes{DBLookupComboBox9, DBLookupComboBox7, DBLookupComboBox8};
  CotacaoprecosRequest request;
  // The values are matched by position to zeroStock, negativeStock, belowMinimum and minimumSet;
  // all are bool, so the compiler would not notice a swap.
  const QuotationOptions options{opcota1.checked(), opneg.checked(), opcota2.checked(), opcota3.checked()};
  request.rows = buildQuotationQuery(chosenKeys(w, boxes), options);
  request.title = titled("Relatório de análise e cotação de preços ", boxes);
  core::callWindow(w.session, w.session.reports.cotacaoprecos, request);
}

}  // namespace lumenar::reports
