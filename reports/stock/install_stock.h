#pragma once
// Installs the stock layouts' hooks on the session: each runs the caller's
// statement, lays the layout out over its rows and previews it modally. A
// statement that fails shows the database's message and previews nothing.
namespace lumenar::core {
struct Session;
}

namespace lumenar::reports {

struct ReportsState;

void installStockLayouts(core::Session& session, ReportsState& state);

}  // namespace lumenar::reports
