/*
 * Starts three product reports of the reports window. Two handlers ask for a period and go
 * straight to the preview, ending early when no period comes back. The third opens a panel where a
 * supplier may be chosen, and its print button saves that choice before the preview. The
 * statements are built elsewhere; the handlers here supply the period or supplier and hand the
 * request to the report.
 */
#include "reports/panels/product_moves.h"

#include "core/data/conexao.h"
#include "core/layout/design_parts.h"
#include "reports/adm/requests.h"
#include "reports/formrelatorios.h"
#include "reports/panels/filters.h"
#include "reports/panels/product_moves_query.h"
#include "reports/panels/stock_filters.h"

namespace lumenar::reports {

namespace d = core::design;

// The openers and button handlers capture this, so the panel must stay in place while the window
// can call them.
ProductMovesPanel::ProductMovesPanel(TFormrelatorios& window) : w(window), box(window.panel(kPageComprasSuprimidas)) {
  lookupGrid({{lfornecedor, DBLookupComboBox25, "Fornecedor", w.session.conexao.ds_fornecedor}}, 8, 16, 1, 300);
  d::button(BitBtn43, "Imprimir", 8, 250);
  d::button(BitBtn44, "Sair", 92, 250);
  w.addOpener("Produtosdevolvidos1Click", [this] { Produtosdevolvidos1Click(); });
  w.addOpener("ProdutosVinculados1Click", [this] { ProdutosVinculados1Click(); });
  w.addOpener("N01Click", [this] { N01Click(); });
  BitBtn43.OnClick = [this] { BitBtn43Click(); };
  BitBtn44.OnClick = [this] { w.hidePanel(kPageComprasSuprimidas); };
}

// A period typed as "dd/mm/aaaa - dd/mm/aaaa"; a bad answer or Cancel runs nothing.
void ProductMovesPanel::Produtosdevolvidos1Click() {
  // The day proposed is both ends of the default period; the title below uses the period answered.
  const Date day = reportDay(w.state);
  const std::optional<DatePeriod> period = askPeriod(w.session, "Período das devoluções", "Data", periodText(day, day));
  if (!period) return;
  RelproddevRequest request;
  request.rows = returnedProducts(*period);
  request.title = "Lista de produtos devolvidos (" + periodText(period->from, period->to) + ")";
  core::callWindow(w.session, w.session.reports.relproddev, request);
}

// The default period runs from the first of the month to today.
void ProductMovesPanel::ProdutosVinculados1Click() {
  const Date day = reportDay(w.state);
  // When the report day is the 17th, the period proposed runs from the 1st to the 17th of the same
  // month.
  const Date first{day.year(), day.month(), std::chrono::day{1}};
  const std::optional<DatePeriod> period =
      askPeriod(w.session, "Período de ajustes", "Data", toBr(first) + "-" + toBr(day));
  if (!period) return;
  AjustesEstoqueRequest request;
  request.rows = stockAdjustments(*period);
  core::callWindow(w.session, w.session.reports.ajustesEstoque, request);
}

void ProductMovesPanel::N01Click() {
  // The slot is set to 0 before it is shown, so the panel does not open with the supplier of the
  // last print.
  w.writeSlots({{"FORNECEDOR", 0}});
  w.session.conexao.fornecedor.reopen();
  showCodigosSlot(w, DBLookupComboBox25, "FORNECEDOR");
  w.showPanel(kPageComprasSuprimidas);
}

void ProductMovesPanel::BitBtn43Click() {
  const std::optional<std::int64_t> supplier = filterKey(DBLookupComboBox25);
  // No choice is saved as 0, while the query gets the empty optional; suppressedPurchases takes
  // both as no supplier filter.
  w.writeSlots({{"FORNECEDOR", supplier.value_or(0)}});
  ComprasupRequest request;
  request.rows = suppressedPurchases(supplier);
  core::callWindow(w.session, w.session.reports.comprasup, request);
}

}  // namespace lumenar::reports
