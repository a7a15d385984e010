#pragma once
// Installs the hub's maintenance utilities in Session::tableEntries, by the
// handler name of their menu entry; the loops show their progress on the
// bar and label the caller hands over (the hub's pro1 and lpro1).
#include <functional>

#include "core/maintenance/utility_run.h"

namespace lumenar::core::maintenance {

void installMaintenanceUtilities(Session& session, std::function<Progress()> progress);

}  // namespace lumenar::core::maintenance
