#include "platform/report/text_widths.h"

namespace lumenar::report {

double TextWidths::of(const Font& font, std::string_view text) {
  Widths& known = widths_[&font];
  if (const auto found = known.find(text); found != known.end()) return found->second;
  if (known.size() >= kKept) known.clear();
  const double w = metrics_.width(font, text);
  known.emplace(text, w);
  return w;
}

double TextWidths::lineHeight(const Font& font) {
  const auto [found, added] = lineHeights_.try_emplace(&font);
  if (added) found->second = metrics_.lineHeight(font);
  return found->second;
}

}  // namespace lumenar::report
