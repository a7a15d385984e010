// The receivables or payables forecast: one line per title with its days
// overdue, cost margin and commission, and subtotals per day, month and year
// of the period date, each printed when the next title's date leaves the day,
// the month or the year (or the data ends).
#include <memory>

#include "platform/db/value.h"
#include "reports/financial/forecast_layouts.h"
#include "reports/state.h"

namespace lumenar::reports::financial {

namespace {

// The period date the titles are listed by: the panel's ordering caption.
const char* periodField(const std::string& order) {
  if (order == "Vencto") return "VENCTO";
  if (order == "Baixa") return "BAIXA";
  return "EMISSAO";
}

// Which of the two document numbers a receivable shows, by the invoicing
// filter (0 "Geral" .. 4 "Faturado N").
const char* noteField(std::int64_t nota, std::int64_t cupom, int fatura) {
  if (nota > 0 && fatura == 2) return "NOTA";
  if (cupom > 0 && (fatura == 2 || fatura == 3)) return "CUPOM";
  if (nota > 0) return "NOTA";
  if (cupom > 0) return "CUPOM";
  return "NOTA";
}

std::int64_t intOf(const db::Value& v) { return db::isNull(v) ? 0 : db::toInt64(v); }

std::string percentCell(const Decimal& value, const Decimal& cost) {
  return masked(kMoney, cost > Decimal() ? margin(value, cost) : Decimal());
}

struct Totals {
  std::optional<Date> kept;  // the period date of the last title
  Decimal dayValue, dayCost, dayCommission;
  Decimal monthValue, monthCost, yearValue;
  Decimal value, cost, commission, pending, paid;
};

// The period date of the record the band stands on: the next title at a
// group footer; empty at the end of the data or for an empty date.
std::optional<Date> nextDate(const report::PrintEvent& ev, const char* field) {
  if (!ev.data || ev.data->eof()) return std::nullopt;
  const db::Value& v = ev.value(field);
  if (db::isNull(v)) return std::nullopt;
  return db::toDate(v);
}

}  // namespace

void previsaoHandlers(report::Report& r, FinancialRun& fr) {
  auto t = std::make_shared<Totals>();
  const bool payables = fr.checked("op7");
  const bool costBasis = fr.checked("op12") || fr.checked("op12c");
  const char* const costField = fr.checked("op12c") ? "COMPRA" : "CUSTO";
  const bool byPrice = fr.checked("op13");
  const bool byProfit = fr.checked("op14");
  const bool lines = fr.checked("op9");
  const bool obs = fr.checked("op17");
  const bool cities = fr.checked("op18");
  const bool days = fr.checked("op11");
  const bool months = fr.checked("op16");
  const bool years = fr.checked("op10");
  const int fatura = std::atoi(fr.option("fatura").c_str());
  const bool tradeName = configSwitch(fr, "O029") != "N";
  const char* const period = periodField(fr.option("listaordem"));
  const Date today = fr.today;
  r.setGroupFields("gpdata", {period});

  // Without a cost basis the cost columns go and the seller column names the seller.
  for (const char* c : {"tcusped", "titcusprev", "pcusped", "lpcusto", "tgeralcusto", "customes"})
    r.element(c).visible = costBasis;
  const bool commissionColumns = byPrice || byProfit;
  for (const char* c : {"lcondpag", "dcondpag"}) r.element(c).visible = !commissionColumns;
  for (const char* c : {"lpcomi", "lpgcomi", "lprevcomi", "dpcomi", "dpgcomi", "dprevcomi", "ltotprevigeral",
                        "ltotprevipend", "ltotpreviquita", "lprevigeral", "lprevipend", "lpreviquita", "ldiacomi"})
    r.element(c).visible = commissionColumns;
  r.element("lvendprev").rect.w = costBasis ? 22 : 72;
  r.element("dbvendprevisao").rect.w = costBasis ? 24 : 72;
  if (!costBasis) {
    r.element("dbvendprevisao").field = "NVEND";
    r.element("lvendprev").text = payables ? "Comprador" : "Vendedor";
  } else {
    r.element("tcusped").field = costField;
  }

  r.setHandler("bdprevisaoBeforePrint", [=](report::PrintEvent& ev) {
    const Decimal value = money(ev, "VALOR");
    const Decimal cost = money(ev, "CUSTO");
    const Decimal basisCost = costBasis ? money(ev, costField) : Decimal();
    const db::Value& date = ev.value(period);
    t->kept = db::isNull(date) ? std::nullopt : std::optional<Date>(db::toDate(date));
    t->dayValue += value;
    t->monthValue += value;
    t->yearValue += value;
    t->value += value;
    t->dayCost += basisCost;
    t->monthCost += basisCost;
    t->cost += basisCost;
    if (!costBasis) t->monthCost = Decimal();

    const std::int64_t nota = intOf(ev.value("NOTA"));
    const std::int64_t cupom = payables ? 0 : intOf(ev.value("CUPOM"));
    const char* shown = payables ? "NOTA" : noteField(nota, cupom, fatura);
    ev["nota"].text = std::to_string(shown[0] == 'N' ? nota : cupom);

    const db::Value& vencto = ev.value("VENCTO");
    const bool isSettled = settled(ev.value("BAIXA"));
    int late = 0;
    if (!isSettled && !db::isNull(vencto) && today > db::toDate(vencto)) late = daysBetween(db::toDate(vencto), today);
    ev["atraso"].text = std::to_string(late);
    ev["baixa"].text = isSettled ? dateText(ev.value("BAIXA")) : std::string();
    ev["pcusped"].text = percentCell(value, cost);
    ev["descprevisao"].text =
        !payables && tradeName ? displayName(ev, "FANTASIA", "NOME") : text(ev, payables ? "NCLIFOR" : "NOME");

    const std::string note = text(ev, "OBS");
    const bool hasObs = obs && note.find_first_not_of(' ') != std::string::npos;
    ev.band.height = !lines ? 0 : (hasObs || cities) ? 32 : 15;
    std::string second;
    if (cities) second = text(ev, "TIPO") + "  " + text(ev, "CIDADE") + " - " + text(ev, "ESTADO");
    if (hasObs) second += (second.empty() ? "" : "  ") + note;
    ev["linha2"].text = second;

    ev["dprevcomi"].text.clear();
    if (byPrice || byProfit) {
      const Decimal rate = money(ev, "COMISSAO");
      const Decimal commission = byPrice ? percentOf(rate, value) : percentOf(rate, value - cost);
      t->dayCommission += commission;
      t->commission += commission;
      const std::string status = text(ev, "QUITACOMISSAO");
      if (status == "P") t->pending += commission;
      if (status == "Q") t->paid += commission;
      ev["dprevcomi"].text = masked(kMoney, commission);
    }
  });

  // Each subtotal looks at the next title (where the engine stands at a
  // footer): the whole date for the day, month and year for the month.
  r.setHandler("bdtotdiaBeforePrint", [=](report::PrintEvent& ev) {
    ev.band.height = days ? 18 : 0;
    ev["ltotdia"].text = "Total do dia " + (t->kept ? toBr(*t->kept) : std::string());
    ev["valordia"].text = masked(kMoney, t->dayValue);
    ev["somacusto"].text = masked(kMoney, t->dayCost);
    ev["percustodia"].text = percentCell(t->dayValue, t->dayCost);
    ev["ldiacomi"].text = byPrice || byProfit ? masked(kMoney, t->dayCommission) : std::string();
    t->dayValue = t->dayCost = t->dayCommission = Decimal();
  });
  r.setHandler("bdtotmesBeforePrint", [=](report::PrintEvent& ev) {
    const std::optional<Date> next = nextDate(ev, period);
    const bool ends = !next || !t->kept || next->year() != t->kept->year() || next->month() != t->kept->month();
    ev.band.height = months && ends ? 18 : 0;
    if (!ev.band.height) return;
    const std::string month = t->kept ? toBr(*t->kept).substr(3) : std::string();
    ev["ltotmes"].text = "Total do Mês " + month;
    ev["valormes"].text = masked(kMoney, t->monthValue);
    ev["customes"].text = masked(kMoney, t->monthCost);
    ev["percustomes"].text = percentCell(t->monthValue, t->monthCost);
    t->monthValue = t->monthCost = Decimal();
  });
  r.setHandler("bdtotanoBeforePrint", [=](report::PrintEvent& ev) {
    const std::optional<Date> next = nextDate(ev, period);
    const bool ends = !next || !t->kept || next->year() != t->kept->year();
    ev.band.height = years && ends ? 18 : 0;
    if (!ev.band.height) return;
    ev["ltotano"].text = "Total do Ano " + (t->kept ? toBr(*t->kept).substr(6) : std::string());
    ev["valorano"].text = masked(kMoney, t->yearValue);
    t->yearValue = Decimal();
  });
  r.setHandler("bdtotalBeforePrint", [=, &fr](report::PrintEvent& ev) {
    ev["valorgeral"].text = masked(kMoney, t->value);
    ev["tgeralcusto"].text = masked(kMoney, t->cost);
    const bool commission = byPrice || byProfit;
    ev["lprevigeral"].text = commission ? masked(kMoney, t->commission) : std::string();
    ev["lprevipend"].text = commission ? masked(kMoney, t->pending) : std::string();
    ev["lpreviquita"].text = commission ? masked(kMoney, t->paid) : std::string();
    std::string memo;
    if (const auto it = fr.run.lines.find("obsclassifica"); it != fr.run.lines.end())
      for (const std::string& l : it->second) memo += (memo.empty() ? "" : "\n") + l;
    ev["obsclassifica"].text = memo;
  });
}

}  // namespace lumenar::reports::financial
