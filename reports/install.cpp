#include "reports/install.h"

#include "core/session.h"
#include "core/staff/print_requests.h"
#include "platform/forms/application.h"
#include "reports/financial/financial.h"
#include "reports/formrelatorios.h"
#include "reports/layouts.h"

namespace lumenar::reports {

TFormrelatorios& installReportsWindow(core::Session& session, ReportsState& state) {
  session.reportsState = &state;
  auto& window = session.app.createForm<TFormrelatorios>(session, state);
  session.menuWindows.relatorios = [&window] { window.showFromMenu(); };
  session.menuWindows.contabilidade = [&window] { window.showForAccounting(); };
  // The staff window's commission by settlement prints on the commission
  // query of this window, titled as the staff window says.
  session.reports.commissionBySettlement = [&session, &state](const core::CommissionReportRequest& r) {
    LayoutRun run;
    run.layout = "comidtbaipg";
    run.queries.push_back({"qcomissao", r.sql, r.params});
    run.captions["titcomiquita"] = r.title;
    run.bandHeights["bdquita1"] = 0;
    run.bandHeights["bdquita2"] = 13;
    run.bandHeights["bdtitcomi"] = 0;
    previewLayout(session, state, run);
  };
  // The pending-quotes hub's "Totalizar" by month: its list as searched, its
  // captions; the four month totals start at 0 on every run.
  session.reports.previcompra = [&session, &state](const core::PendingByMonthPrint& p) {
    LayoutRun run;
    run.layout = "previcompra";
    run.queries.push_back({"qorcamento", p.sql, p.params});
    for (int i = 0; i < 4; ++i) run.captions["lmes" + std::to_string(i + 1)] = p.months[i];
    run.captions["previfornece"] = p.partnerCaption;
    run.captions["titpedcompra"] = p.title;
    previewLayout(session, state, run);
  };
  // The financial layouts by name.
  financial::installFinancialLayouts(session, state);
  return window;
}

}  // namespace lumenar::reports
