/*
 * Turns the stored layouts into reports that are ready to be given their data and previewed. Each
 * builder writes the fixed captions at once and attaches handlers that run later, band by band,
 * while the pages are produced. Header handlers clear the sums, detail handlers add to them and
 * footer handlers print them, so the result depends on the bands arriving in that order. The cash
 * closing owns its sums through shared pointers, while the seller report keeps them in the
 * caller's finance state, which must outlive the report.
 */
#include "finance/cash_reports/cash_reports.h"

#include <memory>

#include "finance/state.h"
#include "platform/base/number_format.h"
#include "platform/db/query.h"
#include "platform/db/value.h"
#include "platform/report/layout_json.h"
#include "finance/titles/empty_date.h"

namespace lumenar::finance {
namespace layouts {
// A const at namespace scope is private to its source file by default; extern lets these names
// refer to texts defined elsewhere.
extern const char* const kFechacx;
extern const char* const kFechacomissao;
extern const char* const kAjustes;
}  // namespace layouts

namespace {

// The sections between semicolons are for positive, negative and zero amounts.
constexpr const char* kCashMask = "##,###,##0.00;-##,###,##0.00;0.00";
constexpr const char* kSellerMask = "##,###,##0.00;-#,###,##0.00;0.00";
constexpr double kEntryBand = 15;

Decimal amount(const report::PrintEvent& ev, std::string_view field) { return db::toDecimal(ev.value(field), 2); }

// Every layout built here must contain both of these elements.
void fillHeading(report::Report& r, const ReportHeading& h) {
  r.element("empnome").text = h.empresa;
  r.element("fonesuporte").text = h.fonesuporte;
}

// An empty settlement date (empty_date.h): the title is still open.
bool settled(const db::Value& baixa) { return !isEmptyDate(baixa); }

}  // namespace

report::Layout fechacxLayout() { return report::parseLayout(layouts::kFechacx); }
report::Layout fechacomissaoLayout() { return report::parseLayout(layouts::kFechacomissao); }
report::Layout ajustesLayout() { return report::parseLayout(layouts::kAjustes); }

// An unknown company gives an empty heading, so the report can still be printed.
ReportHeading readReportHeading(db::Transaction& tr, std::int64_t empresa) {
  db::Query q(tr, "empresarel");
  q.setSql("select nome, fonesuporte from empresa where codigo=:vcod");
  q.setParam("vcod", empresa);
  q.open();
  if (q.isEmpty()) return {};
  return {q.fieldByName("NOME").asString(), q.fieldByName("FONESUPORTE").asString()};
}

report::Report fechacxReport(const CashClosingPrint& print) {
  report::Report r(fechacxLayout());
  fillHeading(r, print.heading);
  r.element("vlsaldoa").text = print.vlsaldoa;
  r.element("tperi").text = toBr(print.tperi);
  r.element("tperf").text = toBr(print.tperf);
  r.band("bdcx").height = print.relacionar ? kEntryBand : 0;

  // Credits and debits of the group and of the report as the entries pass
  // (an empty amount counts 0), whether the entry band shows or not.
  struct Running {
    // Bank and portfolio, in the same order as the keys of saldoGrupo, which the group footer
    // searches with this pair.
    std::pair<std::int64_t, std::int64_t> group;
    Decimal credito, debito;
  };
  // The handlers run after this function has returned, so the sums live on the heap and each
  // handler holds a share of them.
  auto run = std::make_shared<Running>();
  // The key is saved as the group opens, and the footer uses this copy instead of reading the
  // record it stands on.
  r.setHandler("bdgrupoBeforePrint", [run](report::PrintEvent& ev) {
    run->group = {db::toInt64(ev.value("BANCO")), db::toInt64(ev.value("CARTEIRA"))};
    run->credito = run->debito = Decimal();
  });
  auto total = std::make_shared<Running>();
  // The heading prints on every page, but only page 1 clears the sums: later pages must carry them
  // on, and a second run must start from zero.
  r.onBeforePrint("cabecalho", [total](report::PrintEvent& ev) {
    if (ev.page == 1) *total = Running{};
  });
  r.setHandler("bdcxBeforePrint", [run, total](report::PrintEvent& ev) {
    const Decimal credito = amount(ev, "CREDITO"), debito = amount(ev, "DEBITO");
    run->credito += credito;
    run->debito += debito;
    total->credito += credito;
    total->debito += debito;
  });
  // An opening balance of 100.00 with credits of 50.00 and debits of 30.00 prints 120.00.
  r.setHandler("bdtotgrupoBeforePrint", [run, &print](report::PrintEvent& ev) {
    const auto opening = print.saldoGrupo.find(run->group);
    const Decimal saldo = opening == print.saldoGrupo.end() ? Decimal() : opening->second;
    ev["totalgrupo"].text = formatWithMask(kCashMask, saldo + run->credito - run->debito);
  });
  // The report total starts from its own opening balance, not from the sum of the groups'
  // balances.
  r.setHandler("bdtotalBeforePrint", [total, &print](report::PrintEvent& ev) {
    ev["totaldb"].text = formatWithMask(kCashMask, print.vsaldoanterior + total->credito - total->debito);
  });
  return r;
}

report::Report fechacomissaoReport(const ReportHeading& heading, const std::string& title, Date ini, Date fim,
                                   FinanceState& totals) {
  report::Report r(fechacomissaoLayout());
  fillHeading(r, heading);
  r.element("titfechacom").text = title;
  r.element("tperi1").text = toBr(ini);
  r.element("tperf1").text = toBr(fim);
  // Both totals show zero until the closing band's handler replaces them.
  r.element("vlqt").text = "0.00";
  r.element("vlpt").text = "0.00";
  r.setHandler("cabecalhoBeforePrint", [&totals](report::PrintEvent& ev) {
    if (ev.page != 1) return;
    totals.vtotcomissao1 = totals.vtotcomissao2 = Decimal();
    totals.vtotvendedor1 = totals.vtotvendedor2 = Decimal();
  });
  // A group footer stands on the record that ended the group: the seller's
  // name is taken while his titles pass.
  auto seller = std::make_shared<std::string>();
  // The conditional picks which of the two sums receives the amount: a settled title of 200.00 and
  // an open one of 80.00 leave 200.00 in the first and 80.00 in the second.
  r.setHandler("bdtituloBeforePrint", [&totals, seller](report::PrintEvent& ev) {
    *seller = db::toText(ev.value("NOME"));
    (settled(ev.value("BAIXA")) ? totals.vtotvendedor1 : totals.vtotvendedor2) += amount(ev, "VALOR");
  });
  // Prints the seller's sums, adds them to the report totals and only then clears them for the
  // next seller. Settled sums of 200.00 and 150.00 from two sellers make a report total of 350.00.
  r.setHandler("bdvendedorBeforePrint", [&totals, seller](report::PrintEvent& ev) {
    ev["nome"].text = *seller;
    ev["vlqtv"].text = formatWithMask(kSellerMask, totals.vtotvendedor1);
    ev["vlptv"].text = formatWithMask(kSellerMask, totals.vtotvendedor2);
    totals.vtotcomissao1 += totals.vtotvendedor1;
    totals.vtotcomissao2 += totals.vtotvendedor2;
    totals.vtotvendedor1 = totals.vtotvendedor2 = Decimal();
  });
  r.setHandler("bdtotalBeforePrint", [&totals](report::PrintEvent& ev) {
    ev["vlqt"].text = formatWithMask(kSellerMask, totals.vtotcomissao1);
    ev["vlpt"].text = formatWithMask(kSellerMask, totals.vtotcomissao2);
  });
  return r;
}

report::Report ajustesReport(const ReportHeading& heading, const std::string& titajuste) {
  report::Report r(ajustesLayout());
  fillHeading(r, heading);
  r.element("titajuste").text = titajuste;
  // Only the exact text Cxe counts as an exclusion; any other type is headed as an inclusion.
  r.setHandler("bdtipoBeforePrint", [](report::PrintEvent& ev) {
    ev["ltipo"].text = db::toText(ev.value("TIPO")) == "Cxe" ? "Itens Excluídos" : "Itens Incluídos";
  });
  // The item's line shows its first adjustment's date, seller and sector.
  r.setHandler("bdajuste01BeforePrint", [](report::PrintEvent& ev) {
    const db::Value& data = ev.value("DATA");
    ev["tdata"].text = db::isNull(data) ? std::string() : toBr(db::toDate(data));
    ev["tnome"].text = db::toText(ev.value("NOME"));
    ev["tvendedor"].text = db::toText(ev.value("NVENDE"));
    ev["tsetor"].text = db::toText(ev.value("OBS"));
  });
  return r;
}

}  // namespace lumenar::finance
