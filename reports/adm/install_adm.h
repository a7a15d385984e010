#pragma once
// Installs the administrative layouts' hooks on the session: each creates
// the administrative layout form for the call, lays its layout out over the
// caller's rows and previews it modally.
namespace lumenar::core {
struct Session;
}

namespace lumenar::reports {

struct ReportsState;

void installAdmLayouts(core::Session& session, ReportsState& state);

}  // namespace lumenar::reports
