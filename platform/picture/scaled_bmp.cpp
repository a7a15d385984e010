// BMP read a row at a time from the file's bytes, every band of rows
// averaged into one row of the scaled picture: its rows are stored whole,
// bottom to top unless the height is negative, so each is found where it
// lies. Palettes of 1, 4 and 8 bits, 16 and 32-bit pixels through their bit
// masks (alpha kept where a mask gives it), 24-bit BGR.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/picture/scaled_formats.h"

namespace lumenar::picture::detail {
namespace {

// A colour channel held under a mask, widened to 8 bits.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t largest = 0;

  explicit Channel(std::uint32_t m) : mask(m) {
    if (mask == 0) return;
    while (((mask >> shift) & 1u) == 0) ++shift;
    largest = mask >> shift;
  }
  std::uint8_t of(std::uint32_t pixel) const {
    if (largest == 0) return 0;
    return static_cast<std::uint8_t>((((pixel & mask) >> shift) * 255u + largest / 2) / largest);
  }
};

struct Layout {
  std::uint32_t width = 0, height = 0;
  bool topDown = false;
  int bits = 0;
  std::size_t pixels = 0;  // where the rows start
  std::vector<std::array<std::uint8_t, 3>> palette;
  std::optional<std::array<Channel, 4>> masks;  // red, green, blue, alpha
};

std::optional<Layout> layoutOf(std::string_view b) {
  Layout l;
  if (b.size() < 26) return std::nullopt;
  l.pixels = le32(b, 10);
  const std::uint32_t header = le32(b, 14);
  std::size_t paletteAt = 14 + static_cast<std::size_t>(header);
  std::size_t entry = 4, entries = 0;
  std::uint32_t compression = 0;
  if (header == 12) {
    l.width = le16(b, 18);
    l.height = le16(b, 20);
    l.bits = static_cast<int>(le16(b, 24));
    entry = 3;
    entries = l.bits <= 8 ? (1u << l.bits) : 0;
  } else {
    if (b.size() < 54) return std::nullopt;
    l.width = le32(b, 18);
    const auto height = static_cast<std::int32_t>(le32(b, 22));
    l.topDown = height < 0;
    l.height = l.topDown ? 0u - static_cast<std::uint32_t>(height) : static_cast<std::uint32_t>(height);
    l.bits = static_cast<int>(le16(b, 28));
    compression = le32(b, 30);
    const std::uint32_t used = le32(b, 46);
    entries = l.bits <= 8 ? (used != 0 && used < (1u << l.bits) ? used : (1u << l.bits)) : 0;
    if (l.bits == 16 || l.bits == 32) {
      std::array<std::uint32_t, 4> m = l.bits == 16 ? std::array<std::uint32_t, 4>{0x7C00, 0x03E0, 0x001F, 0}
                                                    : std::array<std::uint32_t, 4>{0xFF0000, 0xFF00, 0xFF, 0};
      if (compression == 3) {
        // The masks follow a 40-byte header, or sit inside a longer one.
        if (b.size() < 66) return std::nullopt;
        m = {le32(b, 54), le32(b, 58), le32(b, 62), header >= 56 && b.size() >= 70 ? le32(b, 66) : 0u};
        if (header == 40) paletteAt += 12;
      }
      l.masks = std::array<Channel, 4>{Channel(m[0]), Channel(m[1]), Channel(m[2]), Channel(m[3])};
    }
  }
  for (std::size_t i = 0; i < entries; ++i) {
    const std::size_t at = paletteAt + i * entry;
    if (at + 3 > b.size()) return std::nullopt;
    l.palette.push_back({static_cast<std::uint8_t>(b[at + 2]), static_cast<std::uint8_t>(b[at + 1]),
                         static_cast<std::uint8_t>(b[at])});
  }
  return l;
}

// Row y (top first) of the picture into out, as RGB or RGBA.
void readRow(std::string_view b, const Layout& l, std::size_t stride, std::uint32_t y, int channels,
             std::uint8_t* out) {
  const std::uint32_t stored = l.topDown ? y : l.height - 1 - y;
  const auto* row = reinterpret_cast<const unsigned char*>(b.data() + l.pixels + stride * stored);
  for (std::uint32_t x = 0; x < l.width; ++x, out += channels) {
    if (l.bits <= 8) {
      const std::uint32_t perByte = 8u / static_cast<std::uint32_t>(l.bits);
      const std::uint32_t shift = 8u - static_cast<std::uint32_t>(l.bits) * (x % perByte + 1);
      const std::uint32_t index = (row[x / perByte] >> shift) & ((1u << l.bits) - 1);
      const std::array<std::uint8_t, 3> colour =
          index < l.palette.size() ? l.palette[index] : std::array<std::uint8_t, 3>{0, 0, 0};
      out[0] = colour[0], out[1] = colour[1], out[2] = colour[2];
    } else if (l.bits == 24) {
      out[0] = row[x * 3 + 2], out[1] = row[x * 3 + 1], out[2] = row[x * 3];
    } else {
      const unsigned char* p = row + x * static_cast<std::uint32_t>(l.bits / 8);
      std::uint32_t pixel = p[0] | (std::uint32_t{p[1]} << 8);
      if (l.bits == 32) pixel |= (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
      const std::array<Channel, 4>& m = *l.masks;
      out[0] = m[0].of(pixel), out[1] = m[1].of(pixel), out[2] = m[2].of(pixel);
      if (channels == 4) out[3] = m[3].of(pixel);
    }
  }
}

}  // namespace

Outcome decodeBmp(std::string_view bytes, Canvas* canvas, std::uint64_t shown) {
  if (!readScaledDown(bytes)) return {Decoded::OtherFormat, {}, {}};
  const std::optional<Layout> l = layoutOf(bytes);
  if (!l) return {Decoded::Failed, {}, "cabeçalho da imagem incompleto"};
  Outcome out{Decoded::Done, {l->width, l->height}, {}};
  if (l->width == 0 || l->height == 0) return {Decoded::Failed, out.declared, "imagem sem pixels"};
  if (!withinScaledPicturePixels(l->width, l->height)) return {Decoded::TooLarge, out.declared, {}};
  const std::size_t stride = ((std::size_t{l->width} * static_cast<std::size_t>(l->bits) + 31) / 32) * 4;
  if (l->pixels > bytes.size() || (bytes.size() - l->pixels) / stride < l->height)
    return {Decoded::Failed, out.declared, "dados da imagem incompletos"};
  if (!canvas) return out;
  const int channels = l->masks && (*l->masks)[3].mask != 0 ? 4 : 3;
  std::vector<std::uint8_t> row(std::size_t{l->width} * static_cast<std::size_t>(channels));
  Shrinker shrinker(l->width, l->height, channels, scaleFactor(l->width, l->height, shown), *canvas);
  for (std::uint32_t y = 0; y < l->height; ++y) {
    readRow(bytes, *l, stride, y, channels, row.data());
    shrinker.add(row.data());
  }
  return out;
}

}  // namespace lumenar::picture::detail
