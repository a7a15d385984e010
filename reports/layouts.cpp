/*
 * Looks a layout up by name in the state's table and passes callWindow an empty LayoutPreview when
 * none is found.
 */
#include "reports/layouts.h"

#include "core/session.h"
#include "reports/state.h"

namespace lumenar::reports {

bool previewLayout(core::Session& session, ReportsState& state, const LayoutRun& run) {
  const auto found = state.layouts.find(run.layout);
  return core::callWindow(session, found == state.layouts.end() ? LayoutPreview{} : found->second, run);
}

}  // namespace lumenar::reports
