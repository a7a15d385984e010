#pragma once
// Pixel size of an encoded JPEG or PNG picture, read from its header, so the
// engine can keep a picture's aspect without decoding it.
#include <optional>
#include <string_view>

namespace lumenar::report {

struct PixelSize {
  int width = 0;
  int height = 0;
};

std::optional<PixelSize> imageSize(std::string_view bytes);

}  // namespace lumenar::report
