/*
 * Brings pictures to 8-bit grey and has zbar list the bar codes in them. The grey picture comes
 * either from a page model's boxes, shaded by drawBoxes, or from a region that crop cuts out of a
 * rendered page. Both turn layout units into pixels with dpi / kUnitsPerInch, and readSymbols
 * takes either result.
 */
#include "tests/platform/report/zbar_reader.h"

#include <zbar.h>

#include <algorithm>
#include <cmath>

namespace lumenar::report::test {
using namespace zbar;

std::vector<Symbol> readSymbols(const GreyImage& image) {
  zbar_image_scanner_t* scanner = zbar_image_scanner_create();
  // Every symbology goes off before the four wanted ones go on, so a stray match of another kind
  // cannot join the result.
  zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
  for (zbar_symbol_type_t type : {ZBAR_EAN13, ZBAR_CODE128, ZBAR_I25, ZBAR_QRCODE})
    zbar_image_scanner_set_config(scanner, type, ZBAR_CFG_ENABLE, 1);
  // Interleaved 2 of 5 encodes digits in pairs, so 2 admits the shortest code.
  zbar_image_scanner_set_config(scanner, ZBAR_I25, ZBAR_CFG_MIN_LEN, 2);
  zbar_image_t* picture = zbar_image_create();
  zbar_image_set_format(picture, zbar_fourcc('Y', '8', '0', '0'));
  zbar_image_set_size(picture, static_cast<unsigned>(image.width), static_cast<unsigned>(image.height));
  // zbar keeps a pointer to these pixels and, with no cleanup handler, does not free them: image
  // must outlive picture.
  zbar_image_set_data(picture, image.pixels.data(), image.pixels.size(), nullptr);
  zbar_scan_image(scanner, picture);
  std::vector<Symbol> found;
  // The symbols belong to picture, so type and data are copied out before it is destroyed.
  for (const zbar_symbol_t* s = zbar_image_first_symbol(picture); s; s = zbar_symbol_next(s))
    found.push_back({zbar_get_symbol_name(zbar_symbol_get_type(s)),
                     std::string(zbar_symbol_get_data(s), zbar_symbol_get_data_length(s))});
  zbar_image_destroy(picture);
  zbar_image_scanner_destroy(scanner);
  return found;
}

GreyImage drawBoxes(const PageModel& model, int page, const Rect& area, double dpi) {
  const double scale = dpi / kUnitsPerInch;
  GreyImage img;
  img.width = static_cast<int>(std::ceil(area.w * scale));
  img.height = static_cast<int>(std::ceil(area.h * scale));
  // Share of each pixel covered by boxes, from 0 for blank paper to 1 for full ink.
  std::vector<double> ink(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height), 0.0);
  for (const PageItem& item : model.pages[static_cast<std::size_t>(page)].items) {
    const auto* box = std::get_if<BoxItem>(&item.shape);
    if (!box) continue;
    const Rect& r = box->rect;
    const double x0 = (r.x - area.x) * scale, x1 = (r.right() - area.x) * scale;
    const double y0 = (r.y - area.y) * scale, y1 = (r.bottom() - area.y) * scale;
    for (int y = std::max(0, static_cast<int>(y0)); y < std::min(img.height, static_cast<int>(std::ceil(y1))); ++y) {
      // Height of the box inside this pixel row: a box from 2.25 to 4.5 covers 0.75 of row 2, all
      // of row 3 and 0.5 of row 4.
      const double cy = std::min(y1, y + 1.0) - std::max(y0, static_cast<double>(y));
      for (int x = std::max(0, static_cast<int>(x0)); x < std::min(img.width, static_cast<int>(std::ceil(x1))); ++x) {
        const double cx = std::min(x1, x + 1.0) - std::max(x0, static_cast<double>(x));
        ink[static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)] += cx * cy;
      }
    }
  }
  img.pixels.reserve(ink.size());
  // Overlapping boxes can add up to more than 1, hence the cap. A pixel a quarter covered becomes
  // 255 * 0.75, rounded to 191.
  for (double c : ink) img.pixels.push_back(static_cast<std::uint8_t>(std::lround(255 * (1 - std::min(c, 1.0)))));
  return img;
}

GreyImage crop(const std::vector<std::uint32_t>& argb, int width, const Rect& region, double dpi) {
  const double scale = dpi / kUnitsPerInch;
  const int height = static_cast<int>(argb.size()) / width;
  // Edges round outwards to keep partly covered pixels. Clamping x1 and y1 to at least x0 and y0
  // makes a region off the page an empty picture, not one of negative size.
  const int x0 = std::clamp(static_cast<int>(std::floor(region.x * scale)), 0, width);
  const int y0 = std::clamp(static_cast<int>(std::floor(region.y * scale)), 0, height);
  const int x1 = std::clamp(static_cast<int>(std::ceil(region.right() * scale)), x0, width);
  const int y1 = std::clamp(static_cast<int>(std::ceil(region.bottom() * scale)), y0, height);
  GreyImage img{x1 - x0, y1 - y0, {}};
  img.pixels.reserve(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const std::uint32_t p = argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
      // The weights add up to 100, so white stays 255; pure red gives 76. Alpha is ignored.
      img.pixels.push_back(static_cast<std::uint8_t>((((p >> 16) & 255) * 30 + ((p >> 8) & 255) * 59 + (p & 255) * 11) / 100));
    }
  return img;
}

}  // namespace lumenar::report::test
