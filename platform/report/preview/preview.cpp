/*
 * Opens the preview form with one of two lifetimes. A modal form is held by the call and goes when
 * showModal returns; a non-modal one is created through the application and outlives the call, so
 * it takes a free name and frees itself on closing. A Report is first laid out into pages, then
 * takes the same path.
 */
#include "platform/report/preview/preview.h"

#include "platform/forms/application.h"
#include "platform/report/render/render.h"
#include "platform/report/report.h"

namespace lumenar::report::preview {
namespace {

// Non-modal previews are long-lived forms of the application, which names them
// uniquely; each is freed when closed.
std::string freeFormName(const forms::Application& app) {
  std::string name = ReportPreview::kFormName;
  // With ReportPreview and ReportPreview2 both open, the next is ReportPreview3.
  for (int n = 2; app.findForm(name); ++n) name = std::string(ReportPreview::kFormName) + std::to_string(n);
  return name;
}

}  // namespace

void preview(forms::Application& app, PageModel model, bool modal, std::string title) {
  if (modal) {
    auto form = forms::newForm<ReportPreview>(app, std::move(model), std::move(title));
    form->showModal();
    return;
  }
  // The name is chosen before the form exists, so the search can't find the form being made.
  auto& form = app.createForm<ReportPreview>(app, std::move(model), std::move(title), freeFormName(app));
  form.OnClose = [](forms::CloseAction& action) { action = forms::CloseAction::Free; };
  form.show();
}

void previewWithSpreadsheet(forms::Application& app, PageModel model, std::string title, std::string spreadsheetName) {
  auto form = forms::newForm<ReportPreview>(app, std::move(model), std::move(title));
  form->setSpreadsheetName(std::move(spreadsheetName));
  form->showModal();
}

void preview(forms::Application& app, Report& report, bool modal, std::string title) {
  RunOptions options;
  options.metrics = &render::fontMetrics();
  preview(app, report.run(options), modal, std::move(title));
}

}  // namespace lumenar::report::preview
