#pragma once
// Bar codes read back by an independent reader (zbar), from pictures: the
// boxes of a page model drawn at a chosen resolution, or a page the renderer
// drew. A code that reads here reads on a scanner at the counter.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/report/page_model.h"

namespace lumenar::report::test {

// An 8-bit grey picture, 0 black, 255 white.
struct GreyImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// What zbar found: "EAN-13", "CODE-128", "I2/5" or "QR-Code" and the data.
struct Symbol {
  std::string type;
  std::string data;
  bool operator==(const Symbol&) const = default;
};
std::vector<Symbol> readSymbols(const GreyImage& image);

// The filled boxes of a page drawn at dpi over exactly area (layout units on
// the page), so a bar code drawn over its element's rectangle reads only with
// its quiet zones inside it. Partly covered pixels are shaded.
GreyImage drawBoxes(const PageModel& model, int page, const Rect& area, double dpi);

// A region (in layout units) of a page image the renderer drew at dpi.
GreyImage crop(const std::vector<std::uint32_t>& argb, int width, const Rect& region, double dpi);

}  // namespace lumenar::report::test
