#include "reports/install.h"

#include "core/session.h"
#include "core/staff/print_requests.h"
#include "platform/forms/application.h"
#include "reports/financial/financial.h"
#include "reports/formrelatorios.h"
#include "reports/layouts.h"
#include "reports/stock/install_stock.h"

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
  // The financial layouts by name.
  financial::installFinancialLayouts(session, state);
  installStockLayouts(session, state);
  return window;
}

}  // namespace lumenar::reports
