/*
 * Turns rule strings stored in a layout's beforePrint into handlers, so the layout itself says
 * what to hide or regroup. installFieldRules first records the bands' heights, then walks the
 * bands again and registers one handler per distinct rule text; at print time the handler asks the
 * caller's FieldText for values. Run it once the layout is complete, since bands are remembered by
 * address.
 */
#include "platform/report/field_rules.h"

#include <map>
#include <memory>

namespace lumenar::report {

std::vector<std::string> ruleFields(std::string_view rule) {
  std::vector<std::string> fields;
  // The <= lets an empty rule and a trailing ';' each yield an empty name: "A;" gives "A" and "".
  for (std::size_t start = 0; start <= rule.size();) {
    std::size_t end = rule.find(';', start);
    if (end == std::string_view::npos) end = rule.size();
    fields.emplace_back(rule.substr(start, end - start));
    start = end + 1;
  }
  return fields;
}

std::string inGroupsOfFour(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); i += 4) {
    if (!out.empty()) out += ' ';
    out += text.substr(i, 4);
  }
  return out;
}

void installFieldRules(Report& report, FieldText text) {
  // Several bands may share one condition: each gets back its own height.
  auto heights = std::make_shared<std::map<const Band*, double>>();
  report.layout().forEachBand([&](Band& b) { (*heights)[&b] = b.height; });
  report.layout().forEachBand([&](Band& b) {
    const std::string& rule = b.beforePrint;
    if (rule.starts_with("seCampo:") && !report.handler(rule)) {
      const std::vector<std::string> fields = ruleFields(std::string_view(rule).substr(8));
      report.setHandler(rule, [=](PrintEvent& ev) {
        bool prints = false;
        for (const std::string& f : fields) prints = prints || !text(ev, f).empty();
        ev.band.height = prints ? heights->at(&ev.band) : 0;
      });
    }
    for (const Element& e : b.elements) {
      if (e.beforePrint.starts_with("grupos4:") && !report.handler(e.beforePrint)) {
        const std::string field = e.beforePrint.substr(8);
        report.setHandler(e.beforePrint, [=](PrintEvent& ev) { ev.element->text = inGroupsOfFour(text(ev, field)); });
      }
    }
  });
}

}  // namespace lumenar::report
