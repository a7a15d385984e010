// The load sheets of the delivery panel: products of a load with their
// weights, and the cities of a load with their orders counted.
#include "platform/base/number_format.h"
#include "platform/db/value.h"
#include "reports/stock/stock_layouts.h"

namespace lumenar::reports::stock {
namespace {

// Height of the heading on later pages; relentregaReport also derives from it which elements stay
// visible.
constexpr double kShortHeader = 38;

// The choice arrives as the caption text and is compared byte for byte, accents included; anything
// not recognised prints CODPRO. For barcodes CODBARRA1 comes first, and CODBARRA4 only when that
// is empty.
std::string productCode(const report::PrintEvent& ev, const std::string& impcod) {
  if (impcod == "Cód. Fábrica") return text(ev, "CODFAB");
  if (impcod == "Cód. Barras") {
    const std::string barcode = text(ev, "CODBARRA1");
    return barcode.empty() ? text(ev, "CODBARRA4") : barcode;
  }
  return text(ev, "CODPRO");
}

}  // namespace

report::Report relentregaReport(const StockHeading& heading, const RelentregaRequest& request, StockTotals& totals) {
  report::Report r(stockLayout("relentrega"));
  fillHeading(r, heading, request.title);
  // Pages after the first carry only the company and title lines.
  clearOnFirstPage(r, totals, [](report::PrintEvent& ev) {
    // The first page returns early and keeps its full heading.
    if (ev.page == 1) return;
    ev.band.height = kShortHeader;
    // Elements that start at 36 or lower down are hidden, since they would not fit in a band of
    // 38: one at 20 stays, one at 36 goes.
    for (report::Element& e : ev.band.elements) e.visible = e.rect.y < kShortHeader - 2;
  });
  // The product's closing line stands on the next row: it prints the code and
  // name its items left.
  r.setHandler("bditemBeforePrint", [&totals, impcod = request.impcod](report::PrintEvent& ev) {
    const Decimal q = number(ev, "QTDE");
    // Net weight uses PESO and gross weight PESOB, both per unit: 4 units of 2.5 and 2.7 add 10
    // and 10.8. They run over the whole load, and closing a product does not clear them.
    totals["liquido"] += times(q, number(ev, "PESO"));
    totals["bruto"] += times(q, number(ev, "PESOB"));
    totals.memo("codigo") = productCode(ev, impcod);
    totals.memo("nome") = text(ev, "NPROD");
  });
  r.setHandler("bdprodutoBeforePrint", [&totals](report::PrintEvent& ev) {
    ev["lcodigo"].text = totals.memo("codigo");
    ev["nprod"].text = totals.memo("nome");
  });
  r.setHandler("bdtotalBeforePrint", [&totals](report::PrintEvent& ev) {
    ev["pesoliquido"].text = plainNumber(totals["liquido"]);
    ev["pesobruto"].text = plainNumber(totals["bruto"]);
    totals["liquido"] = totals["bruto"] = Decimal();
  });
  return r;
}

report::Report relentregaufReport(const StockHeading& heading, const RelentregaufRequest& request,
                                  StockTotals& totals) {
  report::Report r(stockLayout("relentregauf"));
  fillHeading(r, heading, request.title);
  clearOnFirstPage(r, totals);
  // Without the analytic form the item lines take no room, yet the orders are counted in this
  // band's handler, so the count relies on it running at height 0 too.
  r.band("bditem").height = request.analytic ? 16 : 0;
  r.setHandler("bdtitcidadeBeforePrint", [&totals](report::PrintEvent& ev) {
    // Kept for the city's closing line, which prints it next to the count of orders.
    totals.memo("cidade") = text(ev, "NCIDA") + "-" + text(ev, "ESTADO");
  });
  // A line whose order differs from the line before counts one order more,
  // in the city and in the load.
  r.setHandler("bditemBeforePrint", [&totals](report::PrintEvent& ev) {
    const std::string order = text(ev, "CODIGO");
    std::string& previous = totals.memo("pedido");
    // Orders 10, 10, 11 count as two. The rows must keep an order's lines together: 10, 11, 10
    // would count three.
    if (order != previous) {
      totals["pedidoscidade"] += Decimal::fromInt(1);
      totals["pedidoscarga"] += Decimal::fromInt(1);
    }
    // previous is a reference into totals, so this assignment is what carries the order over to
    // the next row.
    previous = order;
  });
  r.setHandler("bdcidadeBeforePrint", [&totals](report::PrintEvent& ev) {
    ev["lpedidos"].text = plainNumber(totals["pedidoscidade"]);
    ev["lcidade"].text = totals.memo("cidade");
    // Only the city's count starts again; the load's count goes on to the final line.
    totals["pedidoscidade"] = Decimal();
  });
  r.setHandler("bdtotalBeforePrint",
               [&totals](report::PrintEvent& ev) { ev["lpedidosg"].text = plainNumber(totals["pedidoscarga"]); });
  return r;
}

}  // namespace lumenar::reports::stock

namespace lumenar::reports::stock {

report::Report relentregapedReport(const StockHeading& heading, const RelentregapedRequest& request,
                                   StockTotals& totals) {
  report::Report r(stockLayout("relentregaped"));
  fillHeading(r, heading, request.title);
  clearOnFirstPage(r, totals);
  // Keeps the order's heading texts for its closing band, which prints them beside the total.
  r.setHandler("bdtitpedidoBeforePrint", [&totals](report::PrintEvent& ev) {
    totals.memo("cidade") = text(ev, "CIDADE2");
    totals.memo("pedido") = text(ev, "PEDIDO");
    totals.memo("nota") = text(ev, "NOTA");
    totals.memo("cond") = text(ev, "NOME3");
  });
  // The memo "pedido" and the total "pedido" are separate stores: one holds the order's text, the
  // other the sum of its values.
  r.setHandler("bditemBeforePrint", [&totals](report::PrintEvent& ev) { totals["pedido"] += number(ev, "VALOR"); });
  r.setHandler("bdpedidoBeforePrint", [&totals](report::PrintEvent& ev) {
    ev["lcidade"].text = totals.memo("cidade");
    ev["lpedido"].text = totals.memo("pedido");
    ev["lnota"].text = totals.memo("nota");
    ev["lcond"].text = totals.memo("cond");
    ev["ltotal"].text = formatWithMask("###,###,##0.00;-###,###,##0.00;0.00", totals["pedido"]);
    // Counted once for each closing band, so unlike relentregaufReport this needs no comparison
    // with the row before.
    totals["pedidos"] += Decimal::fromInt(1);
    // Must follow the printing of ltotal; otherwise the next order's total would include this one.
    totals["pedido"] = Decimal();
  });
  r.setHandler("bdtotalBeforePrint",
               [&totals](report::PrintEvent& ev) { ev["lpedidos"].text = plainNumber(totals["pedidos"]); });
  return r;
}

}  // namespace lumenar::reports::stock
