#pragma once
// A caption of a record page that opens the register behind its lookup (the
// underlined "Centro de custo", "Banco", "Comprador"...): blue, and a click
// opens the shared window, then reopens the list the lookup shows. A window
// not built yet says so.
#include <functional>

#include "core/session.h"

namespace lumenar::forms {
class Label;
}
namespace lumenar::db {
class Query;
}

namespace lumenar::core {

void windowCaption(Session& session, forms::Label* caption, std::function<void()> Session::SharedWindows::*window,
                   db::Query& list);

}  // namespace lumenar::core
