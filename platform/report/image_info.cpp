/*
 * Finds a picture's width and height from its leading signature and the header fields behind it.
 * imageSize picks the reader by signature and returns nullopt for other formats; both readers
 * check the length before indexing, and multi-byte numbers are big-endian.
 */
#include "platform/report/image_info.h"

namespace lumenar::report {

namespace {

int be16(std::string_view b, std::size_t at) {
  return (static_cast<unsigned char>(b[at]) << 8) | static_cast<unsigned char>(b[at + 1]);
}

long be32(std::string_view b, std::size_t at) {
  return (static_cast<long>(be16(b, at)) << 16) | be16(b, at + 2);
}

std::optional<PixelSize> pngSize(std::string_view b) {
  if (b.size() < 24 || b.substr(12, 4) != "IHDR") return std::nullopt;
  return PixelSize{static_cast<int>(be32(b, 16)), static_cast<int>(be32(b, 20))};
}

// Hops from segment to segment until a frame header. The length counts its own two bytes but not
// the marker: length 16 at i = 2 leads to i = 20.
std::optional<PixelSize> jpegSize(std::string_view b) {
  std::size_t i = 2;
  while (i + 9 < b.size()) {
    if (static_cast<unsigned char>(b[i]) != 0xFF) return std::nullopt;
    const auto marker = static_cast<unsigned char>(b[i + 1]);
    if (marker == 0xFF) {
      ++i;
      continue;
    }
    const int length = be16(b, i + 2);
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) return PixelSize{be16(b, i + 7), be16(b, i + 5)};
    i += 2 + static_cast<std::size_t>(length);
  }
  return std::nullopt;
}

}  // namespace

std::optional<PixelSize> imageSize(std::string_view bytes) {
  if (bytes.size() > 8 && bytes.substr(0, 8) == "\x89PNG\r\n\x1a\n") return pngSize(bytes);
  if (bytes.size() > 4 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xD8)
    return jpegSize(bytes);
  return std::nullopt;
}

}  // namespace lumenar::report
