// The stock totalization by period and the inventory book: values per line
// and their totals.
#include <memory>

#include "platform/base/number_format.h"
#include "platform/db/value.h"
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
  for (const char* cost : {"clcustoperiodo", "clcustototal", "lcustoperiodo", "lcustototal", "tperiodo", "lvalortotal",
                           "tvalor", "gperiodo", "gvalor"})
    r.element(cost).visible = request.showCost;
  for (const char* unit : {"ccusto", "custo"}) r.element(unit).visible = request.showUnitCost;
  // Without the grouping the whole list is one untitled group.
  r.band("bdgrupo").height = request.byGroup ? 15 : 0;
  r.band("bdtotgrupo").height = request.byGroup ? 16 : 0;
  if (request.byGroup) {
    r.setGroupFields("gpogrupo", {"GRUPO"});
    r.setHandler("bdgrupoBeforePrint", [](report::PrintEvent& ev) {
      const std::string name = text(ev, "NGRU");
      ev["ngru"].text = name.empty() ? "Sem grupo" : name;
    });
  } else {
    r.setHandler("bdgrupoBeforePrint", [](report::PrintEvent&) {});
  }
  r.setHandler("bdtotgrupoBeforePrint", [&totals](report::PrintEvent& ev) {
    ev["gqtde"].text = formatWithMask(kQuantityMask, totals["gquantidade"]);
    ev["gvalor"].text = formatWithMask(kValueMask, totals["gestoque"]);
    ev["gperiodo"].text = formatWithMask(kValueMask, totals["gperiodo"]);
    totals["gestoque"] = totals["gperiodo"] = totals["gquantidade"] = Decimal();
  });
  r.setHandler("bdprodutoBeforePrint", [&totals, position = request.stockPosition](report::PrintEvent& ev) {
    const Decimal stock = number(ev, "TOTALGERAL"), cost = number(ev, "CUSTO");
    const Decimal value = times(stock, cost), period = times(number(ev, "QTDE_PERIODO"), cost);
    formatWithMask(kValueMask, value, ev["lcustototal"].text);
    formatWithMask(kValueMask, period, ev["lcustoperiodo"].text);
    if (!shown(position, stock)) {
      ev.band.height = 0;
      return;
    }
    ev.band.height = 14;
    totals["estoque"] += value;
    totals["periodo"] += period;
    totals["quantidade"] += stock;
    totals["gestoque"] += value;
    totals["gperiodo"] += period;
    totals["gquantidade"] += stock;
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

namespace lumenar::reports::stock {

report::Report relestoqueReport(const StockHeading& heading, const RelestoqueRequest& request,
                                const TaxSituations& situations) {
  report::Report r(stockLayout("relestoque"));
  fillHeading(r, heading, request.title);
  r.band("bdtitncm").height = 0;
  r.band("bdproduto").height = request.byNcm ? 0 : 14;
  r.band("bdncm").height = request.byNcm ? 16 : 0;
  for (const char* value : {"valor1", "custo", "cvalor1", "ccusto"}) r.element(value).visible = request.showValues;
  auto ncm = std::make_shared<std::string>();
  r.setHandler("bdtitncmBeforePrint", [ncm](report::PrintEvent& ev) { *ncm = text(ev, "CLASSIFICACAOFISCAL"); });
  r.setHandler("bdncmBeforePrint", [ncm](report::PrintEvent& ev) { ev["lncm"].text = *ncm; });
  // The first two characters of each situation's name: "01 - 01".
  r.setHandler("bdprodutoBeforePrint", [&situations](report::PrintEvent& ev) {
    auto prefix = [](const std::map<std::int64_t, std::string>& names, const db::Value& code) {
      if (db::isNull(code)) return std::string();
      const auto found = names.find(db::toInt64(code));
      return found == names.end() ? std::string() : found->second.substr(0, 2);
    };
    ev["lstpis"].text =
        prefix(situations.pis, ev.value("CODSTPIS")) + " - " + prefix(situations.cofins, ev.value("CODSTCOFINS"));
  });
  return r;
}

report::Report relestoquetotReport(const StockHeading& heading, const RelestoquetotRequest& request,
                                   StockTotals& totals) {
  static constexpr const char* kMask = "#,###,###,##0.00##;-#,###,##0.00##;0.00##";
  report::Report r(stockLayout("relestoquetot"));
  fillHeading(r, heading, request.title);
  clearOnFirstPage(r, totals);
  const bool known = request.priceTable.size() == 1 && request.priceTable[0] >= '1' && request.priceTable[0] <= '6';
  const std::string table = known ? request.priceTable : "1";
  r.element("valor").field = "VALOR" + table;
  r.element("cvalor").text = "Valor " + table;
  r.setHandler("bdprodutoBeforePrint", [&totals, price = "VALOR" + table](report::PrintEvent& ev) {
    const Decimal stock = number(ev, "ESTOQUE");
    const Decimal sale = times(stock, number(ev, price)), cost = times(stock, number(ev, "CUSTO"));
    ev["ltotvda"].text = formatWithMask(kMask, sale);
    ev["ltotcusto"].text = formatWithMask(kMask, cost);
    totals["venda"] += sale;
    totals["custo"] += cost;
  });
  r.setHandler("bdtotalBeforePrint", [&totals](report::PrintEvent& ev) {
    ev["ttotvda"].text = formatWithMask(kMask, totals["venda"]);
    ev["ttotcusto"].text = formatWithMask(kMask, totals["custo"]);
  });
  return r;
}

}  // namespace lumenar::reports::stock
