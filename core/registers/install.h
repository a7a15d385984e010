#pragma once
// Installs the small registrations and the product links where the tables
// hub, the products window and the other windows open them: each opening
// creates its window, shows it modally and frees it.
#include "core/session.h"

namespace lumenar::core {

void installRegisterWindows(Session& session);

}  // namespace lumenar::core
