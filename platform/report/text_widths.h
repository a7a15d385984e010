#pragma once
// Widths of a report's texts, each measured once per font: a text that
// overflows is asked for as its cell, as a neighbour's letters and again at
// the sizes and lengths tried for it, and a shaped measure costs far more
// than a look-up. Fonts are told apart by address (those of a model's table,
// which never move), so the cache belongs to one run.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/report/text_metrics.h"

namespace lumenar::report {

class TextWidths {
 public:
  explicit TextWidths(const TextMetrics& metrics) : metrics_(metrics) {}
  double of(const Font& font, std::string_view text);
  double lineHeight(const Font& font);
  const TextMetrics& metrics() const { return metrics_; }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Widths = std::unordered_map<std::string, double, Hash, std::equal_to<>>;
  // A listing's values rarely come back; past this many a font's are
  // forgotten, so a long report's cache stays small.
  static constexpr std::size_t kKept = 1 << 14;

  const TextMetrics& metrics_;
  std::unordered_map<const Font*, Widths> widths_;
  std::unordered_map<const Font*, double> lineHeights_;
};

}  // namespace lumenar::report
