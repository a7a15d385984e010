// The registry lists: suppliers (also the staff list and the supplier
// purchase ranking) and the code lists.
#include "core/session.h"
#include "core/staff/print_requests.h"
#include "reports/adm/adm_layouts.h"
#include "reports/adm/formadm.h"
#include "reports/stock/stock_report.h"

namespace lumenar::reports::adm {
namespace layouts {
extern const char* const kAdmfornece;
extern const char* const kAdmbanco;
}  // namespace layouts

void previewAdmfornece(core::Session& session, const AdmforneceRequest& request) {
  TFormadm form(session);
  report::Report& r = form.layout(layouts::kAdmfornece, request.title);
  r.setGroupFields("gpofornece", stock::fieldList(request.groupField));
  r.band("bdtitfornece").height = request.groupTitleHeight;
  r.onBeforePrint("bdfornece", [](report::PrintEvent& ev) {
    ev["endereco"].text = streetLine(ev);
  });
  form.preview(request.rows);
}

void previewAdmbanco(core::Session& session, const AdmbancoRequest& request) {
  TFormadm form(session);
  form.layout(layouts::kAdmbanco, request.title);
  form.preview(request.rows);
}

void installRegistryLayouts(core::Session& session) {
  // The staff window's "Listagem": its collaborators under the supplier
  // list's columns, one group per code with no group title.
  session.reports.staffListing = [&session](const core::StaffListingRequest& r) {
    previewAdmfornece(session, AdmforneceRequest{{r.sql, {}}, r.title, "COD", 0});
  };
}

}  // namespace lumenar::reports::adm
