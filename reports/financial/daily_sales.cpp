// Daily sales: one line per order with its margin, received and on-credit
// totals, the margin filter, and, on the daily-sales panel's revenue pass,
// the month and year balance up to the panel's end date.
#include <memory>

#include "platform/db/query.h"
#include "platform/db/value.h"
#include "reports/financial/forecast_layouts.h"
#include "reports/state.h"

namespace lumenar::reports::financial {

namespace {

// Three sections split by semicolons; masked() takes the places to round to from the first one,
// two here.
constexpr const char* kBalanceMask = "##,###,##0.00;-##,###,##0.00;0.00";

// Any comparison other than "<=" and "=" falls to "at least", an empty option included. With a
// threshold of 30, a margin of 30 passes all three ways and 29.99 only "<=".
bool passes(const Decimal& m, const Decimal& threshold, const std::string& how) {
  if (how == "<=") return m <= threshold;
  if (how == "=") return m == threshold;
  return m >= threshold;
}

// Sales, cost and discount come from one query on the receivables, expenses from a second one on
// the payables.
struct Period {
  Decimal sales, cost, discount, expenses;
};

// The revenue titles' sales, cost and discounts and the revenue-condition
// payables of an emission period, read by the database.
Period periodSums(FinancialRun& fr, Date from, Date to) {
  // Both ends of the period are included. The sums are read by position, so the select list and
  // the reads below must keep the same order.
  Period p;
  db::Query q(fr.tr(), "somamesano");
  q.setSql(
      "select sum(contarec.valor), sum(contarec.custo), sum(contarec.desconto) from contarec, condpagto where "
      "contarec.condpagto=condpagto.codigo and condpagto.receita='S' and contarec.emissao between :vi and :vf");
  q.setParam("vi", from);
  q.setParam("vf", to);
  q.open();
  // A sum over no rows is null in SQL, which money() turns into zero, so an empty period needs no
  // special case.
  p.sales = money(q.fields()[0]->value());
  p.cost = money(q.fields()[1]->value());
  p.discount = money(q.fields()[2]->value());
  db::Query pg(fr.tr(), "somamesanopg");
  pg.setSql(
      "select sum(contapag.valor) from contapag, condpagto where contapag.condpagto=condpagto.codigo and "
      "condpagto.receita='S' and contapag.emissao between :vi and :vf");
  pg.setParam("vi", from);
  pg.setParam("vf", to);
  pg.open();
  p.expenses = money(pg.fields()[0]->value());
  return p;
}

}  // namespace

// bdtitulo adds each title to its order and to the report, bdpedido closes the order, applies the
// margin filter and clears the order's sums, and bdtotal prints the report's figures and, when
// asked for, the balance. The sums are shared because the handlers run after this function has
// returned.
void vdadiariaHandlers(report::Report& r, FinancialRun& fr) {
  struct Sums {
    Decimal orderValue, orderCost, orderReceived, orderDiscount;
    Decimal marginSum, sales, cost, received, onCredit;
    std::int64_t orders = 0;
  };
  auto s = std::make_shared<Sums>();
  const bool filter = fr.checked("chkmargem");
  const std::string how = fr.option("chkconfig");
  // Text that does not parse as a number makes the threshold zero.
  const Decimal threshold = Decimal::parse(fr.option("chkvlmargem")).value_or(Decimal());
  // The same state flag that makes comissaoHandlers pay commission off; here it only opens the
  // balance in the summary.
  const bool revenuePass = fr.state.vquitacomissao == "s";
  const std::optional<Date> end = parseBr(fr.option("prevfim"));

  r.setHandler("bdtitpedidoBeforePrint", [](report::PrintEvent& ev) {
    ev["registro"].text = text(ev, "CODIGO");
    ev["pedido"].text = text(ev, "PEDIDO");
    ev["nfisc"].text = text(ev, "NOTA");
    ev["descricao"].text = text(ev, "NOME");
    ev["emissao"].text = dateText(ev.value("EMISSAO"));
    ev["vencto"].text = dateText(ev.value("VENCTO"));
    // The term is the number of days from emission to due date, and stays empty when either date
    // is null.
    const db::Value& e = ev.value("EMISSAO");
    const db::Value& v = ev.value("VENCTO");
    ev["prazo"].text =
        db::isNull(e) || db::isNull(v) ? std::string() : std::to_string(daysBetween(db::toDate(e), db::toDate(v)));
    ev["baixa"].text = settled(ev.value("BAIXA")) ? dateText(ev.value("BAIXA")) : std::string();
    ev["banco"].text = text(ev, "NBCO");
    ev["carteira"].text = text(ev, "NCAR");
    ev["condpagto"].text = text(ev, "NPAGTO");
    ev["vend"].text = text(ev, "VENDEDOR");
  });
  // Only titles with RECEITA at S enter the sales and the cost, while the discount is taken from
  // all of them. Received needs both that mark and a payment date; whatever lacks one of the two
  // goes to onCredit.
  r.setHandler("bdtituloBeforePrint", [s](report::PrintEvent& ev) {
    const Decimal value = money(ev, "VALOR");
    const bool revenue = text(ev, "RECEITA") == "S";
    if (revenue) {
      const Decimal cost = money(ev, "CUSTO");
      s->orderValue += value;
      s->orderCost += cost;
      s->sales += value;
      s->cost += cost;
    }
    s->orderDiscount += money(ev, "DESCONTO");
    if (revenue && settled(ev.value("BAIXA"))) {
      s->received += value;
      s->orderReceived += value;
    } else {
      s->onCredit += value;
    }
  });
  r.setHandler("bdpedidoBeforePrint", [=](report::PrintEvent& ev) {
    // Testing the cost first keeps margin() from dividing by zero. An order of 200.00 without cost
    // counts as (200 − 1) × 100 = 19,900, and it is this figure that the filter compares with the
    // threshold.
    const bool noCost = s->orderCost.isZero();
    const Decimal m = noCost ? (s->orderValue - Decimal::fromInt(1)) * Decimal::fromInt(100)
                             : margin(s->orderValue, s->orderCost);
    const bool shown = !filter || passes(m, threshold, how);
    ev.band.height = shown ? 15 : 0;
    // The average in the summary covers only the orders that show, so margin and count must grow
    // together.
    if (shown) {
      s->marginSum += m;
      ++s->orders;
    }
    const bool isReturn = s->orderValue < Decimal();
    ev["valor"].text = masked(kMoney, s->orderValue);
    ev["custo"].text = masked(kMoney, s->orderCost);
    ev["desac"].text = masked(kMoney, s->orderDiscount);
    // The margin over a cost of 0 is counted, never printed.
    ev["pvda"].text = isReturn ? masked(kMoney, Decimal()) : noCost ? std::string() : masked(kMoney, m);
    // For a return the arguments change places, cost over value: a cost of −80.00 and a value of
    // −100.00 give (0.8 − 1) × 100 = −20. Other orders print zero here.
    ev["pdev"].text = isReturn && !s->orderValue.isZero() ? masked(kMoney, margin(s->orderCost, s->orderValue))
                                                           : masked(kMoney, Decimal());
    // Done for hidden orders too; otherwise their titles would be added to the next order.
    s->orderValue = s->orderCost = s->orderReceived = s->orderDiscount = Decimal();
  });
  r.setHandler("bdtotalBeforePrint", [=, &fr](report::PrintEvent& ev) {
    // These sums are gathered title by title, before the filter is applied to the order, so they
    // also hold hidden orders and are not shown while it is on.
    for (const char* e : {"lsomas", "somavalor", "somacusto"}) ev[e].visible = !filter;
    ev["somavalor"].text = masked(kMoney, s->sales);
    ev["somacusto"].text = masked(kMoney, s->cost);
    ev["media"].text = masked(kMoney, averageOr(s->marginSum, s->orders));
    // Taken from the summed sales and cost, unlike the average above, in which each order weighs
    // the same whatever its size.
    ev["vdacusto"].text = masked(kMoney, s->cost > Decimal() ? margin(s->sales, s->cost) : Decimal());
    ev["totvda"].text = masked(kMoney, s->sales);
    ev["totrec"].text = masked(kMoney, s->received);
    ev["totprazo"].text = masked(kMoney, s->onCredit);
    // Without a readable end date there is no period to sum, so the balance elements are hidden
    // and its queries are not run.
    const bool balance = revenuePass && end.has_value();
    for (const char* e : {"lsaldo", "lmes", "lano", "lvda", "lpag", "lcus", "lliq", "ldes", "lsal", "vdames", "vdaano",
                          "pagmes", "pagano", "cusmes", "cusano", "liqmes", "liqano", "desmes", "desano", "salmes",
                          "salano"})
      ev[e].visible = balance;
    if (balance) {
      ev["lsaldo"].text = "Saldo no período até " + toBr(*end);
      // Both periods stop at the panel's end date: an end on 17 May gives 1 to 17 May for the
      // month and 1 January to 17 May for the year.
      const Period month =
          periodSums(fr, makeDate(static_cast<int>(end->year()), static_cast<unsigned>(end->month()), 1), *end);
      const Period year = periodSums(fr, makeDate(static_cast<int>(end->year()), 1, 1), *end);
      // Builds the element names from a prefix, "vda" giving vdames and vdaano, so the prefixes
      // below must match the names listed above.
      const auto put = [&](const char* name, const Decimal& m, const Decimal& y) {
        ev[std::string(name) + "mes"].text = masked(kBalanceMask, m);
        ev[std::string(name) + "ano"].text = masked(kBalanceMask, y);
      };
      put("vda", month.sales, year.sales);
      put("pag", month.expenses, year.expenses);
      put("cus", month.cost, year.cost);
      // This result is sales less cost, while "sal" below is sales less expenses; the discount is
      // printed on its own and lowers neither.
      put("liq", month.sales - month.cost, year.sales - year.cost);
      put("des", month.discount, year.discount);
      put("sal", month.sales - month.expenses, year.sales - year.expenses);
    }
    s->received = s->onCredit = Decimal();
  });
}

}  // namespace lumenar::reports::financial
