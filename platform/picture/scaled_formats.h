#pragma once
// The decoders behind decodeScaled, and the averaging of a band of rows into
// one that the PNG, BMP and GIF readers use.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/picture/scaled_decode.h"

namespace lumenar::picture::detail {

// Little-endian fields of a BMP or GIF header.
inline std::uint32_t le16(std::string_view b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8);
}
inline std::uint32_t le32(std::string_view b, std::size_t at) { return le16(b, at) | (le16(b, at + 2) << 16); }

// Each decoder with no canvas stops where it would make the first pixel: what
// it says then is what it would say of the whole picture but for damage met
// later in its data (checkScaled).
Outcome decodeJpeg(std::string_view bytes, Canvas* canvas, std::uint64_t shown);
Outcome decodePng(std::string_view bytes, Canvas* canvas, std::uint64_t shown);
Outcome decodeBmp(std::string_view bytes, Canvas* canvas, std::uint64_t shown);
Outcome decodeGif(std::string_view bytes, Canvas* canvas, std::uint64_t shown);

// Rows of width pixels in, each factor x factor square averaged into one
// pixel of the canvas (the last row and column of squares take what is left).
class Shrinker {
 public:
  Shrinker(std::uint32_t width, std::uint32_t height, int channels, std::uint32_t factor, Canvas& canvas);
  void add(const std::uint8_t* row) { add(row, 0, width_); }
  // A row whose pixels outside columns [from, to) are all zero.
  void add(const std::uint8_t* row, std::uint32_t from, std::uint32_t to);
  // That many rows of zeros: a band's worth at a time, whatever their width.
  void addEmpty(std::uint32_t rows);

 private:
  void emit();
  std::uint32_t width_, height_, factor_;
  int channels_;
  Canvas& canvas_;
  std::vector<std::uint32_t> sums_;
  std::uint32_t rowsIn_ = 0, rowsInBand_ = 0;
  int out_ = 0;
};

}  // namespace lumenar::picture::detail
