#include "reports/adm/potenciais.h"

#include <memory>

#include "reports/adm/formadm.h"

namespace lumenar::reports::adm {
namespace layouts {
extern const char* const kPotenciais;
}  // namespace layouts

bool previewPotenciais(core::Session& session, const PotenciaisRequest& request) {
  TFormadm form(session);
  report::Report& r = form.layout(layouts::kPotenciais, request.title);
  r.element("titulo2").text = request.subtitle;
  // The position counts the lines printed, so it follows whatever order the
  // statement gave.
  auto position = std::make_shared<int>(0);
  r.onBeforePrint("bdpotenciais", [position](report::PrintEvent& ev) { ev["pos"].text = std::to_string(++*position); });
  return form.preview(request.rows);
}

}  // namespace lumenar::reports::adm
