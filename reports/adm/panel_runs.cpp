/*
 * Puts a panel's run on the form's layout, then previews it; runLayout must come first, because
 * previewRun reads the data source name from that layout.
 */
#include "reports/adm/panel_runs.h"

#include "platform/report/report.h"
#include "reports/adm/formadm.h"

namespace lumenar::reports::adm {

report::Report& runLayout(TFormadm& form, const char* text, const std::string& title, const LayoutRun& run) {
  report::Report& r = form.layout(text, title);
  report::Layout& layout = r.layout();
  for (const auto& [name, caption] : run.captions)
    if (report::Element* e = layout.findElement(name)) e->text = caption;
  for (const auto& [name, height] : run.bandHeights)
    if (report::Band* b = layout.findBand(name)) b->height = height;
  return r;
}

void previewRun(TFormadm& form, const LayoutRun& run) {
  const LayoutQuery* rows = run.query(form.report().layout().dataSource);
  // Without a statement for that data source the run ends quietly, with no preview.
  if (!rows) return;
  form.preview(AdmQuery{rows->sql, rows->params});
}

}  // namespace lumenar::reports::adm
