#include "reports/adm/install_adm.h"

#include "reports/adm/adm_layouts.h"

namespace lumenar::reports {

void installAdmLayouts(core::Session& session, ReportsState& state) {
  (void)state;
  adm::installRegistryLayouts(session);
  adm::installInvoiceLayouts(session);
}

}  // namespace lumenar::reports
