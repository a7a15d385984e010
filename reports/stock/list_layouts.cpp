// The list layouts: items sold, pending quote items, items per seller's
// order and products sold per client with their weights.
#include <array>
#include <memory>
#include <utility>

#include "core/quote_report_hooks.h"
#include "platform/db/value.h"
#include "core/routines/text_routines.h"
#include "platform/base/number_format.h"
#include "reports/stock/stock_layouts.h"

namespace lumenar::reports::stock {
namespace {

// Whole numbers only; the sections serve positive, negative and zero values.
constexpr const char* kWholeQuantity = "#,###,###;-#,###,###;0";
constexpr const char* kConsumoQuantity = "#,###,##0.###;-#,###,###0.###;0.###";
constexpr const char* kClientQuantity = "#,###,###0.###;-#,###0.###,###;0.###";
constexpr const char* kWeight = "#,###,##0.000;-#,###,###0.000;0.000";
constexpr const char* kCost = "#,###,##0.00;-#,###,##0.00;0.00";

}  // namespace

report::Report relitensReport(const StockHeading& heading) {
  report::Report r(stockLayout("relitens"));
  fillHeading(r, heading, "Relatório de itens de venda");
  return r;
}

// Serves layouts that need nothing but a heading and a title; their rows print without handlers.
report::Report titledList(const std::string& layout, const StockHeading& heading, const std::string& title) {
  report::Report r(stockLayout(layout));
  fillHeading(r, heading, title);
  return r;
}

// The handlers keep a reference to totals, so the caller must keep it alive until the report has
// been laid out.
report::Report relitenspendReport(const StockHeading& heading, const core::QuoteItemsTotalsPrint& request,
                                  StockTotals& totals) {
  report::Report r(stockLayout("relitenspend"));
  fillHeading(r, heading, request.title.empty() ? "Total dos produtos de venda orçados" : request.title);
  clearOnFirstPage(r, totals);
  // An empty field leaves the grouping that the layout itself brings.
  if (!request.groupField.empty()) r.setGroupFields("gpoorcaitens", fieldList(request.groupField));
  r.band("RLBand24").height = request.rlband24;
  r.band("RLBand25").height = request.rlband25;
  r.band("RLBand26").height = request.rlband26;
  // The two sets of elements exclude each other: a detailed list shows the order's elements on its
  // lines, a summary shows name, unit and NMAR on the product's line.
  r.element("linhasub").visible = r.element("lorca").visible = request.detailed;
  r.element("lun").visible = r.element("lmarca").visible = r.element("lnome").visible = !request.detailed;
  // Shared by two handlers that outlive this function. The order is name, unit, NMAR, and the
  // closing band reads them by index.
  auto product = std::make_shared<std::array<std::string, 3>>();
  r.setHandler("bdtitprodutoBeforePrint", [product](report::PrintEvent& ev) {
    *product = {text(ev, "NOME"), text(ev, "UNIDADE"), text(ev, "NMAR")};
  });
  // Each item counts towards both totals: items of 2 and 3, then a product with 4, give 5 and 4
  // for the products and 9 overall.
  r.setHandler("RLBand24BeforePrint", [&totals](report::PrintEvent& ev) {
    const Decimal q = number(ev, "QTDE");
    totals["produto"] += q;
    totals["geral"] += q;
  });
  r.setHandler("RLBand26BeforePrint", [&totals, product](report::PrintEvent& ev) {
    ev["quantidade"].text = formatWithMask(kWholeQuantity, totals["produto"]);
    ev["lnome"].text = (*product)[0];
    ev["lun"].text = (*product)[1];
    ev["lmarca"].text = (*product)[2];
    // Cleared only after printing, so the next product starts from zero while the overall total
    // runs on.
    totals["produto"] = Decimal();
  });
  r.setHandler("bdtotalBeforePrint", [&totals](report::PrintEvent& ev) {
    ev["qtdgeral"].text = formatWithMask(kWholeQuantity, totals["geral"]);
  });
  return r;
}

report::Report relitensvendeReport(const StockHeading& heading, const RelitensvendeRequest& request) {
  report::Report r(stockLayout("relitensvende"));
  fillHeading(r, heading, request.title);
  r.setGroupFields("gpoitens", {request.groupField.empty() ? std::string("PRODUTO") : request.groupField});
  // The same two elements serve different listings: the request names the columns they read and
  // the captions above them.
  r.element("codcli").field = request.codeField;
  r.element("ncli").field = request.nameField;
  r.element("ccodcli").text = request.codeCaption;
  r.element("cncli").text = request.nameCaption;
  // The group's closing line stands on the next row: it prints what the
  // group's last item left.
  auto last = std::make_shared<std::pair<std::string, std::string>>();
  r.setHandler("bditensBeforePrint", [last](report::PrintEvent& ev) {
    *last = {text(ev, "NVENDE"), text(ev, "VD")};
    // The row itself says how many decimals its quantity shows, so lines of one group may differ.
    const int decimals = static_cast<int>(db::toInt64(ev.value("DECIMAIS")));
    ev["qtde"].text = formatWithMask(core::NumberMask(decimals), number(ev, "QTDE"));
  });
  r.setHandler("bdgrupoBeforePrint", [last, bySeller = request.bySeller](report::PrintEvent& ev) {
    // Without grouping by seller the name stays blank, as one group may then hold several sellers;
    // VD prints in either case.
    ev["nvende"].text = bySeller ? last->first : std::string();
    ev["vdgrupo"].text = last->second;
  });
  return r;
}

report::Report consumoReport(const StockHeading& heading, const ConsumoItensRequest& request, StockTotals& totals) {
  report::Report r(stockLayout("consumo"));
  fillHeading(r, heading, request.title);
  clearOnFirstPage(r, totals);
  // The cost elements of captions, lines and totals switch together, so no caption stands over an
  // empty column.
  for (const char* cost : {"ccustototal", "custototal", "lcusto", "custocliente", "custogeral"})
    r.element(cost).visible = request.showCost;
  // A band of height 0 takes up no room on the page.
  r.band("bdcliente").height = request.showClientTitle ? 16 : 0;
  r.band("bdproduto").height = request.showProductBands ? 15 : 0;
  r.setGroupFields("gpocliente", fieldList(request.groupField));
  r.setGroupFields("gpoproduto", fieldList(request.productGroupFields));
  r.element("ncli").field = request.titleField;
  r.element("cpf").field = request.subtitleField;
  r.element("cdatavenda").text = request.dateCaption;
  r.element("cnvend").text = request.personCaption;
  // In the analytic form the product's name moves to a title band of its own, so the item line
  // drops it.
  r.band("bdtitproduto").height = request.analytic ? 14 : 0;
  r.element("npro").visible = !request.analytic;
  r.setHandler("bdtitprodutoBeforePrint", [](report::PrintEvent& ev) {
    ev["lnpro"].text = text(ev, "NPRO");
    ev["lproduto"].text = text(ev, "PRODUTO");
    ev["lunidade"].text = text(ev, "UNIDADE");
    ev["lcusto"].text = formatWithMask(kCost, number(ev, "CUSTOTOTAL"));
    ev["lestoque"].text = formatWithMask(kConsumoQuantity, number(ev, "ESTOQUE"));
  });
  // PESO is the weight of one unit: 3 units of 2.5 add 7.5. Product, client and grand totals are
  // fed separately, so clearing one leaves the others intact.
  r.setHandler("bditemBeforePrint", [&totals](report::PrintEvent& ev) {
    const Decimal q = number(ev, "QTDE");
    const Decimal weight = times(q, number(ev, "PESO"));
    for (const char* scope : {"produto", "cliente", "geral"}) {
      // These keys, such as "qtdcliente" and "pesocliente", are also the names of the elements
      // that closing fills, so both must change together.
      totals[std::string("qtd") + scope] += q;
      totals[std::string("peso") + scope] += weight;
    }
  });
  // Makes the closing handler for one scope. The scope and mask are pointers kept in the handler,
  // so they must be string literals or live as long as the report.
  auto closing = [&totals](const char* scope, const char* mask) {
    return [&totals, scope, mask](report::PrintEvent& ev) {
      const std::string q = std::string("qtd") + scope, w = std::string("peso") + scope;
      ev[q].text = formatWithMask(mask, totals[q]);
      ev[w].text = formatWithMask(kWeight, totals[w]) + " Kg";
      totals[q] = totals[w] = Decimal();
    };
  };
  r.setHandler("bdprodutoBeforePrint", closing("produto", kConsumoQuantity));
  r.setHandler("bdtotclienteBeforePrint", closing("cliente", kClientQuantity));
  r.setHandler("bdtotalBeforePrint", closing("geral", kClientQuantity));
  return r;
}

}  // namespace lumenar::reports::stock
