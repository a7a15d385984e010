// The technical assistance orders relassiste: one line per order with its
// client, technician, dates and value, and the total value.
#include "core/session.h"
#include "reports/adm/formadm.h"
#include "reports/adm/panel_runs.h"
#include "reports/state.h"

namespace lumenar::reports::adm {
namespace layouts {
extern const char* const kRelassiste;
}  // namespace layouts

void installAssistanceLayout(core::Session& session, ReportsState& state) {
  state.layouts["relassiste"] = [&session](const LayoutRun& run) {
    TFormadm form(session);
    runLayout(form, layouts::kRelassiste, "Relatório de assistencia técnica", run);
    previewRun(form, run);
  };
}

}  // namespace lumenar::reports::adm
