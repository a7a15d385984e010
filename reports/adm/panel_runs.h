#pragma once
// The administrative layouts only the report panels print (the points
// programme, the technical assistance orders): each panel names its layout in
// the reports state's layout table and hands a run with its statement, the
// second title line and band heights. Laid out afresh by the administrative
// layout form for every preview.
#include <string>

#include "reports/layout_run.h"

namespace lumenar::core {
struct Session;
}
namespace lumenar::report {
class Report;
}

namespace lumenar::reports {
struct ReportsState;
}

namespace lumenar::reports::adm {

class TFormadm;

// The layout of that compiled-in text under the title, with the run's
// captions and band heights on it (names the layout lacks are passed over).
report::Report& runLayout(TFormadm& form, const char* text, const std::string& title, const LayoutRun& run);
// Previews it over the run's statement for the layout's data source.
void previewRun(TFormadm& form, const LayoutRun& run);

// "progponto", "progpontotab" and "relassiste" in the layout table.
void installPointsLayouts(core::Session& session, ReportsState& state);
void installAssistanceLayout(core::Session& session, ReportsState& state);

}  // namespace lumenar::reports::adm
