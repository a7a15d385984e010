// The grid a report's saved text is written on, taken from the report itself:
// rows as close as its detail lines (so a listing's rows each keep a line of
// the text) and columns as wide as a digit of its commonest font (so figures
// stay in their columns), within what character printers offer.
#include <algorithm>
#include <map>

#include "platform/report/export.h"
#include "platform/report/text_metrics.h"

namespace lumenar::report {

namespace {

constexpr double kDensestLines = kUnitsPerInch / 8;
constexpr double kNarrowestColumn = kUnitsPerInch / 17;

const Font* commonestFont(const PageModel& model) {
  if (model.pages.empty()) return nullptr;
  std::map<const Font*, int> uses;
  for (const PageItem& item : PageItems(model.pages.front()))
    if (const auto* t = std::get_if<TextItem>(&item.shape)) ++uses[&*t->font];
  const auto most =
      std::max_element(uses.begin(), uses.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  return most == uses.end() ? nullptr : most->first;
}

}  // namespace

TextGrid textGridOf(const PageModel& model) {
  TextGrid g;
  double lowest = g.lineHeight;
  for (std::size_t i = 0; i < model.bands.size(); ++i) {
    const BandPrint b = model.bands[i];
    if (b.kind == BandKind::Detail && b.rect.h > 0) lowest = std::min(lowest, b.rect.h);
  }
  g.lineHeight = std::max(lowest, kDensestLines);
  if (const Font* font = commonestFont(model))
    g.charWidth = std::clamp(approximateMetrics().width(*font, "0123456789") / 10, kNarrowestColumn, g.charWidth);
  return g;
}

}  // namespace lumenar::report
