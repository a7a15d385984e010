#pragma once
// Installs the openers of the windows this folder and its neighbours bring:
// the main menu's "Tabelas" (the hub, for users whose O072 is "S") and the
// payment conditions every caller opens through Session::windows.condpag.
// Session::Formtabela must exist first.
#include "core/session.h"

namespace lumenar::core {

void installTablesWindows(Session& session);

}  // namespace lumenar::core
