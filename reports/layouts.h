#pragma once
// Previews a layout of the reports subsystem by name, from the layout table
// of the reports state; a layout that has not landed says the window is not
// available yet.
namespace lumenar::core {
struct Session;
}

namespace lumenar::reports {

struct ReportsState;
struct LayoutRun;

bool previewLayout(core::Session& session, ReportsState& state, const LayoutRun& run);

}  // namespace lumenar::reports
