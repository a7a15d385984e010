// The points programme's totals. progponto: per referring client, the sales
// each client he brought in made (lines and value). progpontotab: a staff
// member's points per product, plus the points of the new and reactivated
// clients among his buyers of the period.
#include <set>

#include "core/session.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/db/value.h"
#include "platform/report/value_format.h"
#include "reports/adm/formadm.h"
#include "reports/adm/panel_runs.h"
#include "reports/state.h"
#include "reports/stock/stock_report.h"

namespace lumenar::reports::adm {
namespace layouts {
extern const char* const kProgponto;
extern const char* const kProgpontotab;
}  // namespace layouts

namespace points_detail {

constexpr const char* kPointsMask = "#,###,###,##0.00;-#,###,###,##0.00;0.00";
constexpr const char* kClientsMask = "#,###,###,##0;-#,###,###,##0;0";

// The totals of one print, from zero. A client counts once as new or
// reactivated however many orders and lines he has in the period.
struct TabulatedTotals {
  Date from{}, to{};
  Decimal product, grand, fresh, reactivated;
  std::set<std::int64_t> clients;
  std::string productName;  // of the last line: a closing line sees the next group's row

  bool within(const db::Value& day) const {
    if (db::isNull(day)) return false;
    const Date d = db::toDate(day);
    return from <= d && d <= to;
  }
};

Date boundDate(const LayoutQuery* rows, const char* name) {
  if (rows)
    for (const auto& [param, value] : rows->params)
      if (param == name && !db::isNull(value)) return db::toDate(value);
  return {};
}

// Clients a sum of points stands for at so many points each; "0" when the
// company gives less than one point.
std::string clientsFor(const Decimal& points, const db::Value& each) {
  const std::int64_t per = db::isNull(each) ? 0 : db::toInt64(each);
  if (per < 1) return "0";
  return report::formatValue(points.divide(Decimal::fromInt(per), stock::kScale), kClientsMask);
}

void previewTabulated(core::Session& session, const LayoutRun& run) {
  TFormadm form(session);
  report::Report& r = runLayout(form, layouts::kProgpontotab, "Totalização do Programa de Pontos Tabelado", run);
  TabulatedTotals t;
  t.from = boundDate(run.query("qprogpto"), "vemi");
  t.to = boundDate(run.query("qprogpto"), "vemf");
  db::Value ptcn, ptci;
  {
    db::Query q(form.transaction(), "empresapto");
    q.setSql("select ptcn, ptci from empresa where codigo=:vcod");
    q.setParam("vcod", form.company());
    q.open();
    if (!q.isEmpty()) {
      ptcn = q.fieldByName("PTCN").value();
      ptci = q.fieldByName("PTCI").value();
    }
  }
  r.onBeforePrint("bdpontos", [&t](report::PrintEvent& ev) {
    t.productName = fieldText(ev, "NPRO");
    const Decimal points = stock::number(ev, "PTCPPROD") + stock::number(ev, "PTCP");
    t.product += points;
    t.grand += points;
    if (!t.clients.insert(db::toInt64(ev.value("CCLI"))).second) return;
    if (t.within(ev.value("DTINATIVO"))) t.reactivated += stock::number(ev, "PTCI");
    if (t.within(ev.value("DTCADASTRO"))) t.fresh += stock::number(ev, "PTCN");
  });
  r.onBeforePrint("bdtotpro", [&t](report::PrintEvent& ev) {
    ev["nprotot"].text = t.productName;
    ev["ptopro"].text = report::formatValue(t.product, kPointsMask);
    t.product = Decimal();
  });
  r.onBeforePrint("bdtotal", [&t, ptcn, ptci](report::PrintEvent& ev) {
    ev["vpositiva"].text = report::formatValue(t.grand, kPointsMask);
    ev["vnovos"].text = report::formatValue(t.fresh, kPointsMask);
    ev["qtnovos"].text = clientsFor(t.fresh, ptcn);
    ev["vinativos"].text = report::formatValue(t.reactivated, kPointsMask);
    ev["qtinativos"].text = clientsFor(t.reactivated, ptci);
    ev["vtotal"].text = report::formatValue(t.grand + t.fresh + t.reactivated, kPointsMask);
  });
  previewRun(form, run);
}

// The referrer's line names him by his own row: the rows' NPTO is the buyer.
void previewSimple(core::Session& session, const LayoutRun& run) {
  TFormadm form(session);
  report::Report& r = runLayout(form, layouts::kProgponto, "Totalização do Programa de Pontos", run);
  std::string buyer;  // of the last line: a closing line sees the next group's row
  r.onBeforePrint("bdprogpto", [&buyer](report::PrintEvent& ev) { buyer = fieldText(ev, "NPTO"); });
  r.onBeforePrint("bdtotcli", [&buyer](report::PrintEvent& ev) { ev["nptocli"].text = buyer; });
  r.onBeforePrint("bdtitindica", [](report::PrintEvent& ev) {
    ev["lindica"].text = joined({fieldText(ev, "INDICACAO"), trimmedText(ev, "NIND")}, " - ");
  });
  previewRun(form, run);
}

}  // namespace points_detail

void installPointsLayouts(core::Session& session, ReportsState& state) {
  state.layouts["progponto"] = [&session](const LayoutRun& run) { points_detail::previewSimple(session, run); };
  state.layouts["progpontotab"] = [&session](const LayoutRun& run) { points_detail::previewTabulated(session, run); };
}

}  // namespace lumenar::reports::adm
