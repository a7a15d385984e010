#include "platform/base/picture_file.h"

namespace lumenar {
namespace {

std::uint32_t be16(std::string_view b, std::size_t at) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 8) | static_cast<unsigned char>(b[at + 1]);
}

std::uint32_t be32(std::string_view b, std::size_t at) { return (be16(b, at) << 16) | be16(b, at + 2); }

std::uint32_t le16(std::string_view b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8);
}

std::uint32_t le32(std::string_view b, std::size_t at) { return le16(b, at) | (le16(b, at + 2) << 16); }

std::optional<PixelSize> pngSize(std::string_view b) {
  if (b.size() < 24 || b.substr(12, 4) != "IHDR") return std::nullopt;
  return PixelSize{be32(b, 16), be32(b, 20)};
}

// The first frame header (SOF0..SOF15 but DHT, JPG and DAC), found the way
// libjpeg finds it, so both read the same size: bytes that are no marker
// (and a 0xFF followed by 0) are skipped, fill bytes 0xFF too, the markers
// without parameters (RST0..RST7, TEM) are stepped over alone, and every
// other segment by its length. A second start of image, a marker libjpeg
// does not know, a length shorter than itself, the scan or the end before
// any frame: no size (libjpeg stops there as well).
std::optional<PixelSize> jpegSize(std::string_view b) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(b[i]); };
  std::size_t i = 2;
  while (true) {
    while (i < b.size() && at(i) != 0xFF) ++i;
    while (i < b.size() && at(i) == 0xFF) ++i;
    if (i >= b.size()) return std::nullopt;
    const unsigned char marker = at(i++);
    if (marker == 0x00) continue;
    if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;
    if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA) return std::nullopt;
    const bool known = (marker >= 0xC0 && marker <= 0xDD) || (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE;
    if (!known) return std::nullopt;
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (i + 7 > b.size()) return std::nullopt;
      return PixelSize{be16(b, i + 5), be16(b, i + 3)};
    }
    if (i + 2 > b.size()) return std::nullopt;
    const std::uint32_t length = be16(b, i);
    if (length < 2) return std::nullopt;
    i += length;
  }
}

std::optional<PixelSize> gifSize(std::string_view b) {
  if (b.size() < 10) return std::nullopt;
  return PixelSize{le16(b, 6), le16(b, 8)};
}

// The info header after the 14-byte file header: the old 12-byte one holds
// 16-bit sizes, every later one 32-bit sizes, the height negative for rows
// stored top to bottom.
std::optional<PixelSize> bmpSize(std::string_view b) {
  if (b.size() < 26) return std::nullopt;
  if (le32(b, 14) == 12) return PixelSize{le16(b, 18), le16(b, 20)};
  const auto magnitude = [](std::uint32_t v) { return static_cast<std::int32_t>(v) < 0 ? 0u - v : v; };
  return PixelSize{magnitude(le32(b, 18)), magnitude(le32(b, 22))};
}

}  // namespace

std::optional<PixelSize> pictureSize(std::string_view bytes) {
  if (bytes.size() > 8 && bytes.substr(0, 8) == "\x89PNG\r\n\x1a\n") return pngSize(bytes);
  if (bytes.size() > 4 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xD8)
    return jpegSize(bytes);
  if (bytes.substr(0, 6) == "GIF87a" || bytes.substr(0, 6) == "GIF89a") return gifSize(bytes);
  if (bytes.substr(0, 2) == "BM") return bmpSize(bytes);
  return std::nullopt;
}

bool readScaledDown(std::string_view bytes) {
  if (bytes.starts_with("\x89PNG") || bytes.starts_with("\xFF\xD8")) return true;
  if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) return true;
  if (!bytes.starts_with("BM") || bytes.size() < 26) return false;
  const std::uint32_t header = le32(bytes, 14);
  if (header == 12) {
    const std::uint32_t bits = le16(bytes, 24);
    return bits == 1 || bits == 4 || bits == 8 || bits == 24;
  }
  if (header < 40 || bytes.size() < 34) return false;
  const std::uint32_t bits = le16(bytes, 28), compression = le32(bytes, 30);
  const bool plain = compression == 0 && (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool masked = compression == 3 && (bits == 16 || bits == 32);
  return plain || masked;
}

std::string tooManyPixelsText(const std::filesystem::path& file, std::uint64_t width, std::uint64_t height) {
  return "O arquivo " + file.string() + " é uma imagem de " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels, grande demais para ser aberta: diminua a imagem e tente de novo.";
}

}  // namespace lumenar
