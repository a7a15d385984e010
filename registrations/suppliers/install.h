#pragma once
// Installs what the suppliers window brings to the session: the main menu's
// and the tables hub's "Fornecedor(es)" (a new window for each opening) and
// the supplier picker every window calls.
#include "core/session.h"

namespace lumenar::registrations {

void installSupplierWindows(core::Session& session);

}  // namespace lumenar::registrations
