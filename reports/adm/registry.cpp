// The registry, client and mailing layouts and their hooks.
#include "core/session.h"
#include "reports/adm/adm_layouts.h"
#include "reports/adm/formadm.h"

namespace lumenar::reports::adm {

void installRegistryLayouts(core::Session& session) { (void)session; }

}  // namespace lumenar::reports::adm
