#pragma once
// Installs what the products window brings to the session: the main menu's
// and the tables hub's "Produtos" (a new window for each opening), the picker
// every window calls, and the look-up of a product by code that needs no
// window. Session::registrations must be set first.
#include "core/session.h"

namespace lumenar::registrations {

void installProductWindows(core::Session& session);

}  // namespace lumenar::registrations
