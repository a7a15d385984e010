// The best sellers with their margin filter, and the sales per region with
// each region's share of the whole.
#include <array>
#include <map>
#include <memory>

#include "platform/base/number_format.h"
#include "platform/db/value.h"
#include "reports/stock/stock_layouts.h"

namespace lumenar::reports::stock {
namespace {

// The sections between semicolons serve positive, negative and zero amounts in turn, so zero has a
// form of its own.
constexpr const char* kRowMask = "##,###,##0.00;-#,###,##0.00;0.00";
constexpr const char* kTotalMask = "##,###,##0.00;-##,###,##0.00;0.00";
constexpr const char* kGroupQuantity = "##,###,##0.###;-##,###,##0.###;0.###";
constexpr const char* kGrandQuantity = "##,###,##0.###;-##,###,##0.##;0.###";
constexpr const char* kStockQuantity = "#,###,###,##0.###";
constexpr const char* kShareMask = "##0.00;-##0.00;0.00";

// The row's margins as printed: %Cto, %Vda, %Cpa.
struct Margins {
  Decimal cto, vda, cpa;
};

// With valor 100, custo 80, compra 50 and qtde 2, cto is 80, vda 25 and cpa 100. Without a
// positive compra, cpa falls back to custo and equals vda; without a positive qtde it stays 0.
Margins marginsOf(const Decimal& valor, const Decimal& custo, const Decimal& compra, const Decimal& qtde) {
  Margins m{percent(custo, valor), percent(valor, custo, true), Decimal()};
  if (compra > Decimal() && qtde > Decimal())
    m.cpa = percent(valor, compra, true);
  else if (custo > Decimal() && qtde > Decimal())
    m.cpa = percent(valor, custo, true);
  return m;
}

// An unlisted marginKind counts as cpa and an unlisted marginComparison as ">=".
bool passes(const RmaisvdaRequest& request, const Margins& m, const Decimal& margin) {
  if (!request.marginFilter) return true;
  const Decimal& chosen = request.marginKind == "Vda" ? m.vda : request.marginKind == "Cus" ? m.cto : m.cpa;
  // Rounded to two decimals just as parseMargin rounds the typed margin; otherwise a computed
  // 33.3333 could not equal a typed 33.33.
  const Decimal shown = chosen.rescaled(2, Decimal::Rounding::HalfUp);
  if (request.marginComparison == "<=") return shown <= margin;
  if (request.marginComparison == "=") return shown == margin;
  return shown >= margin;
}

// The running totals a row adds to: the group's ("t") and the report's ("g").
using TotalNames = std::array<const char*, 7>;
// Position ties these names to the values array built in rmaisvdaReport, and the part after the
// prefix letter must match what printTotals appends. Reordering one list alone would add amounts
// to the wrong total.
constexpr TotalNames kGroupTotals = {"tqtde", "tvalor", "tcusto", "tcompra", "tliquido", "tvlestoque", "testoque"};
constexpr TotalNames kGrandTotals = {"gqtde", "gvalor", "gcusto", "gcompra", "gliquido", "gvlestoque", "gestoque"};

// The amounts a row adds to, found by name once and again after the totals
// were cleared.
struct RowTotals {
  // The clears count of the StockTotals when the pointers were taken; once it differs, they must
  // not be used any more.
  unsigned clears = 0;
  std::array<Decimal*, 7> group{}, grand{};

  void add(StockTotals& t, const std::array<Decimal, 7>& v) {
    // A null first pointer marks the first row. After that the names are looked up again only when
    // the totals were cleared, which spares fourteen lookups per row.
    if (!group[0] || clears != t.clears) {
      for (std::size_t i = 0; i < v.size(); ++i) {
        group[i] = &t[kGroupTotals[i]];
        grand[i] = &t[kGrandTotals[i]];
      }
      clears = t.clears;
    }
    for (std::size_t i = 0; i < v.size(); ++i) {
      *group[i] += v[i];
      *grand[i] += v[i];
    }
  }
};

// Prints the totals of prefix p ("t" the group, "g" the report) and zeroes them.
void printTotals(report::PrintEvent& ev, StockTotals& t, const std::string& p, const char* quantityMask) {
  // The percentages come from the summed amounts, not from the rows' percentages: custo 80 of
  // valor 100 and 10 of 20 give 75, not 65. Unlike a row, a total without compra does not fall
  // back to custo and shows cpa as 0.
  const Decimal valor = t[p + "valor"], custo = t[p + "custo"], compra = t[p + "compra"];
  ev[p + "cto"].text = formatWithMask(kTotalMask, percent(custo, valor));
  ev[p + "vda"].text = formatWithMask(kTotalMask, percent(valor, custo, true));
  ev[p + "cpa"].text = formatWithMask(kTotalMask, percent(valor, compra, true));
  ev[p + "qtde"].text = formatWithMask(quantityMask, t[p + "qtde"]);
  for (const char* money : {"valor", "custo", "compra", "liquido", "vlestoque"})
    ev[p + money].text = formatWithMask(kTotalMask, t[p + money]);
  // Only the report's total shows the stock; the group's cell is blanked, though its sum is kept
  // and zeroed like the others.
  ev[p + "estoque"].text = p == "g" ? formatWithMask(kStockQuantity, t[p + "estoque"]) : std::string();
  // Assigning zero instead of calling clear() leaves the other prefix's sums alone and lets
  // RowTotals go on using its pointers for the next group.
  for (const char* name : {"qtde", "valor", "custo", "compra", "liquido", "vlestoque", "estoque"})
    t[p + name] = Decimal();
}

}  // namespace

std::optional<Decimal> parseMargin(const std::string& text) {
  const std::optional<Decimal> value = Decimal::parse(text);
  if (!value) return std::nullopt;
  return value->rescaled(2, Decimal::Rounding::HalfUp);
}

// The handlers hold totals by reference, so it must outlive every run of the report; request,
// margin and kept are copied into the row handler.
report::Report rmaisvdaReport(const StockHeading& heading, const RmaisvdaRequest& request, const Decimal& margin,
                              StockTotals& totals, std::shared_ptr<std::vector<KeptProduct>> kept) {
  report::Report r(stockLayout("rmaisvda"));
  fillHeading(r, heading, request.title);
  clearOnFirstPage(r, totals);
  r.element("codmv").field = request.codeField == "CODIGO" ? "CODIGO" : "CODFABRICA";
  r.setGroupFields("gpogrupo", {request.groupField});
  r.element("ngru").field = request.groupField;
  // The pointer cache sits behind a shared_ptr so that copies of the handler share one cache and
  // the lambda need not be mutable.
  r.setHandler("bdprodutoBeforePrint", [&totals, request, margin, kept,
                                        rowTotals = std::make_shared<RowTotals>()](report::PrintEvent& ev) {
    const Decimal valor = number(ev, "VALOR_TOTAL"), custo = number(ev, "CUSTO_TOTAL");
    const Decimal qtde = number(ev, "QTDE_PERIODO"), compra = number(ev, "IVLCOMPRA");
    const Decimal estoque = number(ev, "ESTOQUE");
    const Margins m = marginsOf(valor, custo, compra, qtde);
    const Decimal liquido = valor - custo;
    const Decimal vlestoque = times(estoque, number(ev, "VLCOMPRA"));
    // Each written over the label's last text: a row formats seven amounts.
    formatWithMask(kRowMask, liquido, ev["lliquido"].text);
    // Average price per unit: valor 90 over qtde 4 gives 22.5. A row without a positive quantity
    // shows 0, which also avoids a division by zero.
    formatWithMask(kRowMask, qtde > Decimal() ? valor.divide(qtde, kScale) : Decimal(), ev["lmedio"].text);
    formatWithMask(kRowMask, m.cto, ev["lcto"].text);
    formatWithMask(kRowMask, m.vda, ev["lvda"].text);
    formatWithMask(kRowMask, m.cpa, ev["lcpa"].text);
    formatWithMask(kRowMask, compra, ev["lcompra"].text);
    formatWithMask(kRowMask, vlestoque, ev["lvlestoque"].text);
    // A rejected row leaves before the totals and kept are touched, so both cover exactly the rows
    // the filter let through.
    if (!passes(request, m, margin)) {
      ev.band.height = 0;
      return;
    }
    // The height is set anew for a kept row because a rejected one before it may have left 0.
    // Without analytic the line is hidden, yet its amounts still count below.
    ev.band.height = request.analytic ? 15 : 0;
    const std::array<Decimal, 7> values = {qtde, valor, custo, compra, liquido, vlestoque, estoque};
    rowTotals->add(totals, values);
    if (kept) kept->push_back({db::toInt64(ev.value("CODIGO")), text(ev, "CODFABRICA"), qtde});
  });
  r.setHandler("bdtotparcialBeforePrint",
               [&totals](report::PrintEvent& ev) { printTotals(ev, totals, "t", kGroupQuantity); });
  // The group's sums start over after each group, while the report's keep growing until this band.
  r.setHandler("bdtotgeralBeforePrint",
               [&totals](report::PrintEvent& ev) { printTotals(ev, totals, "g", kGrandQuantity); });
  return r;
}

// The caller supplies total because a region's share prints before the rows of later regions have
// been read.
report::Report regiaoReport(const StockHeading& heading, const RegiaoRequest& request, const Decimal& total,
                            StockTotals& totals) {
  report::Report r(stockLayout("regiao"));
  fillHeading(r, heading, request.title);
  clearOnFirstPage(r, totals);
  // What each closing line of the inner group describes, and its key.
  static const std::map<std::string, std::pair<std::string, std::string>, std::less<>> described = {
      {"Produtos", {"NOME1", "PRODUTO"}},
      {"Vendedor/Representante", {"NOME6", "NOME6"}},
      {"Grupo de produtos", {"NOME4", "NOME4"}},
      {"Região", {"NOME", "NOME"}},
      {"Clientes", {"NOME2", "NOME2"}}};
  const auto found = described.find(request.totaliza);
  // An unlisted totaliza leaves the description blank and still groups by PRODUTO within the
  // region.
  const std::string descField = found == described.end() ? std::string() : found->second.first;
  const bool products = request.totaliza == "Produtos";
  // NOME leads the key so that the same product in two neighbouring regions forms two groups.
  r.setGroupFields("gpoitem", {"NOME", found == described.end() ? std::string("PRODUTO") : found->second.second});
  // Height 0 hides the lines but keeps the bands, since bditemBeforePrint must still collect what
  // the closing lines print.
  if (!request.itemLines) r.band("bdtititem").height = r.band("bditem").height = 0;
  if (!request.codeHeadings)
    for (const char* heading : {"cproduto", "cunidade", "cnome3"}) r.element(heading).text.clear();
  // A closing line stands on the row after its group: it prints what the
  // group's last item left.
  r.setHandler("bditemBeforePrint", [&totals, descField, products](report::PrintEvent& ev) {
    // The sum runs across all inner groups of the region, whereas the memos are overwritten by
    // each item.
    totals["regiao"] += number(ev, "TOTAL");
    totals.memo("regiao") = text(ev, "NOME");
    totals.memo("descricao") = descField.empty() ? std::string() : text(ev, descField);
    // These three are filled only when totalling by product, since another grouping can mix
    // products whose values differ.
    totals.memo("un") = products ? text(ev, "UNIDADE") : std::string();
    totals.memo("marca") = products ? text(ev, "NOME3") : std::string();
    totals.memo("codigo") = products ? text(ev, "PRODUTO") : std::string();
  });
  r.setHandler("bdtotitemBeforePrint", [&totals](report::PrintEvent& ev) {
    ev["ldescricao"].text = totals.memo("descricao");
    ev["lun"].text = totals.memo("un");
    ev["lmarca"].text = totals.memo("marca");
    ev["lcodigo"].text = totals.memo("codigo");
  });
  r.setHandler("bdtotregiaoBeforePrint", [&totals, total](report::PrintEvent& ev) {
    ev["ltotregiao"].text = "Total " + totals.memo("regiao");
    // A region sum of 50 in a total of 200 gives a share of 25.
    ev["lpart"].text = total > Decimal()
                           ? formatWithMask(kShareMask, percent(totals["regiao"], total)) + "%"
                           : std::string("0.00%");
    // Zeroed only after the share is computed, so the next region starts from nothing.
    totals["regiao"] = Decimal();
  });
  return r;
}

}  // namespace lumenar::reports::stock

namespace lumenar::reports::stock {

report::Report mediaReport(const StockHeading& heading, const MediaRequest& request) {
  report::Report r(stockLayout("media"));
  fillHeading(r, heading, request.title);
  for (std::size_t i = 0; i < request.periodCaptions.size(); ++i) {
    // Pads the number to two digits: index 8 gives dt09 and index 9 gives dt10.
    const std::string name = (i < 9 ? "dt0" : "dt") + std::to_string(i + 1);
    r.element(name).text = request.periodCaptions[i];
  }
  // The average of the twelve periods, whatever their number of sales.
  r.setHandler("bdprodutoBeforePrint", [](report::PrintEvent& ev) {
    static constexpr const char* kMonths[] = {"MES01", "MES02", "MES03", "MES04", "MES05", "MES06",
                                              "MES07", "MES08", "MES09", "MES10", "MES11", "MES12"};
    Decimal sum;
    for (const char* month : kMonths) sum += number(ev, month);
    // 24 sold in one period and none in the other eleven give 2.
    formatWithMask("###,###,##0.###;-###,###,##0.##;0.###", sum.divide(Decimal::fromInt(12), kScale),
                   ev["lmedia"].text);
  });
  return r;
}

}  // namespace lumenar::reports::stock
