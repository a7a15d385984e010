/*
 * Runs the page of cancelled quotes: it takes a period and a grouping, builds the query for them
 * and previews the result on the layout orccancela. The radio items and the grouping used at print
 * time both come from the quote grouping functions, linked by the item's index.
 */
#include "reports/panels/cancelled_quotes.h"

#include "core/layout/design_parts.h"
#include "reports/adm/orccancela.h"
#include "reports/formrelatorios.h"
#include "reports/panels/exits.h"
#include "reports/panels/filters.h"

namespace lumenar::reports {

namespace d = core::design;

CancelledQuotesPanel::CancelledQuotesPanel(TFormrelatorios& window) : w(window), box(window.panel(kPageOrcamentos)) {
  design();
  w.addOpener("Oramentoscancelados1Click", [this] { Oramentoscancelados1Click(); });
  imprimeorc.OnClick = [this] { imprimeorcClick(); };
  sairorc.OnClick = [this] { BitBtn18Click(w); };
}

void CancelledQuotesPanel::design() {
  lperiodo.setCaption("Período");
  lperiodo.setBounds(8, 16, 200, d::kCaption);
  orcini.setBounds(8, 32, 100, d::kEdit);
  la.setCaption("a");
  la.setBounds(112, 36, 10, d::kCaption);
  orcfim.setBounds(126, 32, 100, d::kEdit);
  orcagrupa.setCaption("Opção de agrupamento");
  // The height follows the number of groupings: six items, for example, would need 20 + 19 * 6 =
  // 134.
  orcagrupa.setBounds(8, 64, 260, 20 + 19 * static_cast<int>(quoteGroupings().size()));
  // The items must keep this order, because the print handler finds the grouping by its index.
  for (const std::string& item : quoteGroupings()) orcagrupa.items().add(item);
  orcagrupa.setItemIndex(0);
  orcana.setCaption("Relatório analítico");
  orcana.setBounds(280, 72, 200, 17);
  d::button(imprimeorc, "Imprimir", 8, 250);
  d::button(sairorc, "Sair", 92, 250);
}

// The current month up to today.
void CancelledQuotesPanel::Oramentoscancelados1Click() {
  w.showPanel(kPageOrcamentos);
  const Date today = reportDay(w.state);
  // On the first of the month both dates are the same day.
  orcini.setDate(Date{today.year(), today.month(), std::chrono::day{1}});
  orcfim.setDate(today);
}

void CancelledQuotesPanel::imprimeorcClick() {
  const Date from = orcini.date(), to = orcfim.date();
  if (!periodInOrder(w.session, from, to)) return;
  const QuoteGrouping* grouping = quoteGrouping(orcagrupa.itemIndex());
  // The lookup can yield null, so the pointer is tested before the grouping is used.
  if (!grouping) return;
  OrccancelaRequest request;
  request.rows = cancelledQuotesQuery(from, to, *grouping);
  request.subtitle = "Período: " + toBr(from) + " a " + toBr(to) + "  Agrupamento: " + grouping->caption;
  request.groupField = grouping->groupField;
  request.captionField = grouping->captionField;
  request.analytic = orcana.checked();
  adm::previewOrccancela(w.session, request);
}

}  // namespace lumenar::reports
