/*
 * Runs the installer of each administrative layout family in turn on one session.
 */
#include "reports/adm/install_adm.h"

#include "reports/adm/adm_layouts.h"
#include "reports/adm/sales_checks.h"
#include "reports/adm/panel_runs.h"

namespace lumenar::reports {

void installAdmLayouts(core::Session& session, ReportsState& state) {
  adm::installRegistryLayouts(session);
  adm::installClientLayouts(session);
  adm::installMailingLayouts(session);
  adm::installInvoiceLayouts(session);
  adm::installSalesCheckLayouts(session);
  adm::installSalesListLayouts(session);
  // The points handlers keep a reference to the session, so it must outlive their entries in the
  // state's layout table.
  adm::installPointsLayouts(session, state);
  adm::installAssistanceLayout(session, state);
}

}  // namespace lumenar::reports
