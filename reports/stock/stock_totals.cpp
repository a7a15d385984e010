// The stock totalization by period and the inventory book: values per line
// and their totals.
#include "platform/base/number_format.h"
#include "reports/stock/stock_layouts.h"

namespace lumenar::reports::stock {
namespace {

constexpr const char* kValueMask = "#,###,###,##0.00;-#,###,###,##0.00;0.00";
constexpr const char* kQuantityMask = "#,###,###,##0.###;-#,###,###,##0.###;0.###";
constexpr const char* kBookTotalMask = "##,###,##0.00;-##,###,##0.00;0.00";

bool shown(const std::string& position, const Decimal& stock) {
  if (position == "Positivo") return stock > Decimal();
  if (position == "Negativo") return stock < Decimal();
  if (position == "Zerado") return stock.isZero();
  return true;
}

}  // namespace

report::Report totalizacaoReport(const StockHeading& heading, const TotalizacaoRequest& request, StockTotals& totals) {
  report::Report r(stockLayout("totalizacao"));
  fillHeading(r, heading, request.title);
  clearOnFirstPage(r, totals);
  r.element("codigo").field = request.codeField == "CODFABRICA" ? "CODFABRICA" : "CODIGO";
  r.setHandler("bdprodutoBeforePrint", [&totals, position = request.stockPosition](report::PrintEvent& ev) {
    const Decimal stock = number(ev, "TOTALGERAL"), cost = number(ev, "CUSTO");
    const Decimal value = times(stock, cost), period = times(number(ev, "QTDE_PERIODO"), cost);
    ev["lcustototal"].text = formatWithMask(kValueMask, value);
    ev["lcustoperiodo"].text = formatWithMask(kValueMask, period);
    if (!shown(position, stock)) {
      ev.band.height = 0;
      return;
    }
    ev.band.height = 14;
    totals["estoque"] += value;
    totals["periodo"] += period;
    totals["quantidade"] += stock;
  });
  // The quantity total adds the lines shown, as the value totals do.
  r.setHandler("bdtotalBeforePrint", [&totals](report::PrintEvent& ev) {
    ev["tqtde"].text = formatWithMask(kQuantityMask, totals["quantidade"]);
    ev["tvalor"].text = formatWithMask(kValueMask, totals["estoque"]);
    ev["tperiodo"].text = formatWithMask(kValueMask, totals["periodo"]);
    totals["estoque"] = totals["periodo"] = totals["quantidade"] = Decimal();
  });
  return r;
}

report::Report inventaReport(const StockHeading& heading, const InventaRequest& request, StockTotals& totals) {
  report::Report r(stockLayout("inventa", "Pag.: "));
  fillHeading(r, heading, request.title);
  r.element("lempinventa").text = request.company;
  r.element("linventa").text = request.subtitle;
  clearOnFirstPage(r, totals);
  // Each line's values are rounded to cents before they are added, so the
  // book's totals are the sums of the values it prints.
  r.setHandler("bdprodutoBeforePrint", [&totals](report::PrintEvent& ev) {
    const Decimal stock = number(ev, "ESTOQUE"), cost = number(ev, "CUSTO");
    const Decimal total = times(stock, cost).rescaled(2);
    const Decimal icms = stock.mulDiv(cost, Decimal::fromInt(1), 8).mulDiv(number(ev, "ICMSNF"), Decimal::fromInt(100), 2);
    ev["ltotal"].text = formatWithMask(kValueMask, total);
    ev["licms"].text = formatWithMask(kValueMask, icms);
    totals["total"] += total;
    totals["icms"] += icms;
  });
  r.setHandler("bdtotalBeforePrint", [&totals](report::PrintEvent& ev) {
    ev["ttotal"].text = formatWithMask(kBookTotalMask, totals["total"]);
    ev["ticms"].text = formatWithMask(kBookTotalMask, totals["icms"]);
  });
  return r;
}

}  // namespace lumenar::reports::stock
