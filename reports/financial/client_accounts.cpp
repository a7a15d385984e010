// What clients owe: a client's open titles with days and late charges
// (pendencia), the collection sheet with interest (fichacobra), the items of
// those titles' orders (itenspedpend), and the accumulated debt per client
// (reldebitos). The clients window prints the first three through the
// session members installed here.
//
// Nothing here writes: the item list is handed the lines of the listed
// titles' orders by its caller. The discounts the titles print travel to the
// item list that follows them through the reports state, set as each title
// print starts and spent by the item list of the same request.
#include <array>
#include <memory>

#include "core/client_print_hooks.h"
#include "core/session.h"
#include "platform/db/query.h"
#include "platform/db/value.h"
#include "reports/financial/financial.h"
#include "reports/state.h"

namespace lumenar::reports::financial {
namespace layouts {
extern const char* const kPendencia;
extern const char* const kFichacobra;
extern const char* const kItenspedpend;
extern const char* const kReldebitos;
}  // namespace layouts

namespace {

std::string joined(std::initializer_list<std::string> parts, const char* sep) {
  std::string out;
  for (const std::string& p : parts) {
    if (p.find_first_not_of(' ') == std::string::npos) continue;
    if (!out.empty()) out += sep;
    out += p;
  }
  return out;
}

Decimal zero() { return Decimal::fromScaled(0, 2); }

// The client's monthly rate, else the company's, else none.
Decimal lateRate(const report::PrintEvent& ev) {
  const Decimal client = money(ev, "JUROS");
  if (client > zero()) return client;
  const Decimal company = money(ev, "JUROSEMP");
  return company > zero() ? company : zero();
}

// value × rate / 100 / 30 × days, rounded half-even to cents.
Decimal lateCharge(const Decimal& value, const Decimal& rate, int days) {
  return value.mulDiv(rate * Decimal::fromInt(days), Decimal::fromInt(3000), 2);
}

// Days counted by the pending list: late until today; for a title not yet
// due, the days its settlement came late; otherwise none.
int pendingDays(const db::Value& vencto, const db::Value& baixa, Date today) {
  if (db::isNull(vencto)) return 0;
  const Date due = db::toDate(vencto);
  if (today > due) return daysBetween(due, today);
  if (settled(baixa)) return std::max(0, daysBetween(due, db::toDate(baixa)));
  return 0;
}

struct TitleTotals {
  Decimal values, charges, overdue, ahead;
};

void pendenciaHandlers(report::Report& r, FinancialRun& fr) {
  auto t = std::make_shared<TitleTotals>();
  ReportsState* state = &fr.state;
  state->pendingDiscounts = zero();
  const Date today = fr.today;
  r.setHandler("bdpendBeforePrint", [t, state, today](report::PrintEvent& ev) {
    const int days = pendingDays(ev.value("VENCTO"), ev.value("BAIXA"), today);
    const Decimal value = money(ev, "VALOR");
    const Decimal charge = value > zero() ? lateCharge(value, lateRate(ev), days) : zero();
    ev["dias"].text = std::to_string(days);
    ev["encargos"].text = masked(kMoney, charge);
    t->values += value;
    t->charges += charge;
    state->pendingDiscounts += money(ev, "DESCONTO");
    if (!settled(ev.value("BAIXA"))) {
      const db::Value& due = ev.value("VENCTO");
      (!db::isNull(due) && today < db::toDate(due) ? t->ahead : t->overdue) += value;
    }
  });
  r.setHandler("bdtotpendBeforePrint", [t](report::PrintEvent& ev) {
    ev["totvalor"].text = masked(kMoney, t->values);
    ev["totencargos"].text = masked(kMoney, t->charges);
    ev["totgeral"].text = masked(kMoney, t->values + t->charges);
    ev["totvencidos"].text = masked(kMoney, t->overdue);
    ev["totavencer"].text = masked(kMoney, t->ahead);
  });
}

// The collection sheet: days late ("-n" before the due date) and interest on
// what is late; the page footer carries the totals so far.
void fichacobraHandlers(report::Report& r, FinancialRun& fr) {
  auto t = std::make_shared<TitleTotals>();
  ReportsState* state = &fr.state;
  state->pendingDiscounts = zero();
  const Date today = fr.today;
  r.setHandler("bdclienteBeforePrint", [](report::PrintEvent& ev) {
    ev["endereco"].text = text(ev, "LOGRA") + " " + text(ev, "ENDERECO") + " " + text(ev, "NUMERO");
    ev["enderecocob"].text = text(ev, "LOGRACOB") + " " + text(ev, "ENDERECOCOB") + " " + text(ev, "NUMEROCOB");
  });
  r.setHandler("bdfichaBeforePrint", [t, state, today](report::PrintEvent& ev) {
    const db::Value& due = ev.value("VENCTO");
    const int late = db::isNull(due) ? 0 : daysBetween(db::toDate(due), today);
    const Decimal value = money(ev, "VALOR");
    const Decimal rate = value < zero() ? zero() : lateRate(ev);
    const Decimal interest = late >= 0 && value >= zero() ? lateCharge(value, rate, late) : zero();
    ev["atraso"].text = std::to_string(late);
    ev["juros"].text = masked(kMoney, interest);
    ev["total"].text = masked(kMoney, value + interest);
    t->values += value;
    t->charges += interest;
    state->pendingDiscounts += money(ev, "DESCONTO");
  });
  r.setHandler("bdrodapeBeforePrint", [t](report::PrintEvent& ev) {
    ev["totvalor"].text = masked(kMoney, t->values);
    ev["totjuros"].text = masked(kMoney, t->charges);
    ev["totficha"].text = masked(kMoney, t->values + t->charges);
  });
}

// Returned lines ('D') count against their order; the list of pending items
// ends with the discounts of the titles printed before it.
void itenspedpendHandlers(report::Report& r, FinancialRun& fr) {
  struct Items {
    Decimal order, all;
  };
  auto t = std::make_shared<Items>();
  if (const std::string mm = fr.option("paperHeightMm"); !mm.empty()) {
    r.layout().page.height = report::mmToUnits(std::stoi(mm));
  }
  const bool pending = !fr.option("vpendcli").empty();
  ReportsState* state = &fr.state;
  r.setHandler("bditensBeforePrint", [t](report::PrintEvent& ev) {
    const Decimal total = money(ev, "TOTAL");
    const Decimal line = text(ev, "VD") == "D" ? -total : total;
    t->order += line;
    t->all += line;
  });
  r.setHandler("bdtotpedBeforePrint", [t](report::PrintEvent& ev) {
    ev["totped"].text = masked(kMoney, t->order);
    t->order = zero();
  });
  r.setHandler("bdtotitensBeforePrint", [t, state, pending](report::PrintEvent& ev) {
    const Decimal discounts = pending ? state->pendingDiscounts : zero();
    ev["totdescontos"].text = masked(kMoney, discounts);
    ev["tottotal"].text = masked(kMoney, t->all - discounts);
    if (pending) state->pendingDiscounts = zero();
  });
}

// The client's title band fills the client line printed under its titles; the
// accumulated-debts panel hides the title and detail bands, so the client
// lines and the total are all that print.
void reldebitosHandlers(report::Report& r, FinancialRun&) {
  r.setHandler("bddeb1BeforePrint", [](report::PrintEvent& ev) {
    ev.report.element("lcodigo").text = text(ev, "CODIGO1");
    ev.report.element("lnome").text = text(ev, "NOME");
    ev.report.element("lendereco").text =
        joined({text(ev, "ENDERECO"), text(ev, "BAIRRO"), text(ev, "CIDADE")}, " - ");
    ev.report.element("lfone").text = text(ev, "FONE");
  });
}

// The clients window's request as a run of the layout.
LayoutRun clientRun(const char* layout, const char* source, const char* group, const core::ClientLayoutPrint& p) {
  LayoutRun run;
  run.layout = layout;
  run.queries.push_back(layoutQuery(source, *p.query));
  run.captions.insert(p.labels.begin(), p.labels.end());
  run.dataFields.insert(p.fields.begin(), p.fields.end());
  run.bandHeights.insert(p.bandHeights.begin(), p.bandHeights.end());
  if (*group && !p.groupField.empty()) run.groupFields[group] = p.groupField;
  if (p.paperHeightMm) run.options["paperHeightMm"] = std::to_string(*p.paperHeightMm);
  run.options["vpendcli"] = p.vpendcli;
  return run;
}

}  // namespace

std::span<const FinancialLayout> clientAccountLayouts() {
  static const std::array<FinancialLayout, 4> table{{
      {"pendencia",
       layouts::kPendencia,
       "Pendências Financeiras a receber de clientes",
       {"titpend"},
       {"qpendencia"},
       pendenciaHandlers},
      {"fichacobra", layouts::kFichacobra, "FICHA DE PEDIDOS DE VENDA", {}, {"qpendencia"}, fichacobraHandlers},
      {"itenspedpend",
       layouts::kItenspedpend,
       "",
       {"tititensped", "titpenditens"},
       {"qpendeitens"},
       itenspedpendHandlers},
      {"reldebitos", layouts::kReldebitos, "Débito acumulado de clientes", {"titdeb"}, {"qdeb"}, reldebitosHandlers},
  }};
  return table;
}

void installClientAccounts(core::Session& session, ReportsState& state) {
  const auto member = [&session, &state](const char* layout, const char* source, const char* group) {
    return [&session, &state, layout, source, group](const core::ClientLayoutPrint& p) {
      if (!p.query) return;
      previewFinancial(session, state, layoutNamed(clientAccountLayouts(), layout), clientRun(layout, source, group, p));
    };
  };
  session.reports.pendencia = member("pendencia", "qpendencia", "");
  session.reports.fichacobra = member("fichacobra", "qpendencia", "");
  session.reports.itenspedpend = member("itenspedpend", "qpendeitens", "gpoipp");
}

}  // namespace lumenar::reports::financial
