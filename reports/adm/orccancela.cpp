#include "reports/adm/orccancela.h"

#include <memory>

#include "core/session.h"
#include "platform/base/number_format.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "reports/adm/formadm.h"
#include "reports/stock/stock_report.h"

namespace lumenar::reports::adm {
namespace layouts {
extern const char* const kOrccancela;
}  // namespace layouts

namespace orccancela {

constexpr double kLine = 13;

// A group's share of all the rows, "100,00 %"; a share of nothing is 0.
std::string shareText(int count, int all) {
  const Decimal share =
      all > 0 ? Decimal::fromInt(count).mulDiv(Decimal::fromInt(100), Decimal::fromInt(all), 6) : Decimal();
  return formatWithMask(kMoneyMask, share) + " %";
}

// The group being printed: its rows so far and the name its closing line shows.
struct Group {
  int count = 0;
  std::string caption;
};

}  // namespace orccancela

bool previewOrccancela(core::Session& session, const OrccancelaRequest& request) {
  TFormadm form(session);
  report::Report& r = form.layout(layouts::kOrccancela, request.title);
  r.element("titulo2").text = request.subtitle;
  r.setGroupFields("gpcancela", stock::fieldList(request.groupField));
  r.band("bdcancela").height = request.analytic ? orccancela::kLine : 0;
  // The shares need the number of all the rows before the first group closes.
  db::Query rows(form.transaction(), r.layout().dataSource);
  int all = 0;
  try {
    rows.setSql(request.rows.sql);
    for (const auto& [name, value] : request.rows.params) rows.setParam(name, value);
    rows.open();
    all = rows.recordCount();
    rows.first();
  } catch (const db::DbError& e) {
    session.app.dialogs().message(e.what());
    return false;
  }
  auto group = std::make_shared<orccancela::Group>();
  const std::string captionField = request.analytic ? std::string() : request.captionField;
  r.onBeforePrint("bdtitcancela", [group, captionField](report::PrintEvent& ev) {
    *group = {0, captionField.empty() ? std::string() : fieldText(ev, captionField)};
  });
  // Counted whether the line shows or not: a hidden band's handler still runs.
  r.onBeforePrint("bdcancela", [group](report::PrintEvent&) { ++group->count; });
  r.onBeforePrint("bdtotcancela", [group, all](report::PrintEvent& ev) {
    ev["totgrupo"].text = std::to_string(group->count);
    ev["pctgrupo"].text = orccancela::shareText(group->count, all);
    ev["capgrupo"].text = group->caption;
  });
  r.element("totgeral").text = std::to_string(all);
  return form.preview(rows);
}

}  // namespace lumenar::reports::adm
