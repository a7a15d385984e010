#pragma once
// Text measurement for word wrapping and stretching, in layout units. The
// engine ships an approximation with fixed per-character widths (stable across
// machines, used by tests and text outputs); the renderer library offers the
// real font metrics for output on paper (render/render.h).
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/geometry.h"

namespace lumenar::report {

class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  virtual double width(const Font& font, std::string_view text) const = 0;
  virtual double lineHeight(const Font& font) const = 0;
};

class ApproximateMetrics : public TextMetrics {
 public:
  double width(const Font& font, std::string_view text) const override;
  double lineHeight(const Font& font) const override;
};

const TextMetrics& approximateMetrics();

// Breaks text into lines no wider than width: at explicit line breaks ("\n",
// "\r\n" or "\r"), then between words; a word wider than the line is cut.
std::vector<std::string> wrapText(std::string_view text, double width, const Font& font,
                                  const TextMetrics& metrics);

}  // namespace lumenar::report
