/*
 * Picks a decoder by the leading bytes and averages full-size rows into a smaller picture.
 * Decoding and checking share one path, the check passing a null canvas. A Shrinker opens the
 * canvas when made, then takes rows top to bottom, summing them per output pixel until a band is
 * full or the last row is in; emit then writes one canvas row.
 */
#include "platform/picture/scaled_decode.h"

#include <algorithm>

#include "platform/picture/scaled_formats.h"

namespace lumenar::picture {

std::uint32_t scaleFactor(std::uint64_t width, std::uint64_t height, std::uint64_t shown) {
  // Sizes round up: 4000 x 3000 within 1000000 is 1334 x 1000 at factor 3, still too many, then
  // 1000 x 750 at 4. shown must be at least 1, as no factor brings the size below 1 x 1.
  std::uint64_t factor = 1;
  while (((width + factor - 1) / factor) * ((height + factor - 1) / factor) > shown) ++factor;
  return static_cast<std::uint32_t>(factor);
}

namespace {

Outcome decode(std::string_view bytes, Canvas* canvas, std::uint64_t shown) {
  if (bytes.starts_with("\xFF\xD8\xFF")) return detail::decodeJpeg(bytes, canvas, shown);
  if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return detail::decodePng(bytes, canvas, shown);
  if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) return detail::decodeGif(bytes, canvas, shown);
  if (bytes.starts_with("BM")) return detail::decodeBmp(bytes, canvas, shown);
  return {Decoded::OtherFormat, {}, {}};
}

}  // namespace

Outcome decodeScaled(std::string_view bytes, Canvas& canvas, std::uint64_t shown) {
  return decode(bytes, &canvas, shown);
}

Outcome checkScaled(std::string_view bytes, std::uint64_t shown) { return decode(bytes, nullptr, shown); }

namespace detail {

Shrinker::Shrinker(std::uint32_t width, std::uint32_t height, int channels, std::uint32_t factor, Canvas& canvas)
    : width_(width), height_(height), factor_(factor), channels_(channels), canvas_(canvas),
      sums_(static_cast<std::size_t>((width + factor - 1) / factor) * static_cast<std::size_t>(channels), 0) {
  canvas_.begin(static_cast<int>((width + factor - 1) / factor), static_cast<int>((height + factor - 1) / factor),
                channels);
}

void Shrinker::add(const std::uint8_t* row, std::uint32_t from, std::uint32_t to) {
  const std::size_t c = static_cast<std::size_t>(channels_);
  for (std::uint32_t x = from; x < to; ++x)
    for (std::size_t k = 0; k < c; ++k) sums_[(x / factor_) * c + k] += row[std::size_t{x} * c + k];
  ++rowsIn_;
  if (++rowsInBand_ == factor_ || rowsIn_ == height_) emit();
}

void Shrinker::addEmpty(std::uint32_t rows) {
  while (rows > 0 && rowsIn_ < height_) {
    // Never crosses a band's end: at factor 4 with one row in, 10 more go as 3, 4 and 3, height
    // permitting. Zeros leave the sums alone but count in the average.
    const std::uint32_t take = std::min({rows, factor_ - rowsInBand_, height_ - rowsIn_});
    rows -= take;
    rowsIn_ += take;
    rowsInBand_ += take;
    if (rowsInBand_ == factor_ || rowsIn_ == height_) emit();
  }
}

void Shrinker::emit() {
  const std::size_t c = static_cast<std::size_t>(channels_);
  std::uint8_t* out = canvas_.row(out_++);
  const std::size_t columns = sums_.size() / c;
  for (std::size_t x = 0; x < columns; ++x) {
    // The last column may be narrower: width 10 at factor 4 gives 4, 4 and 2.
    const std::uint32_t across = std::min<std::uint32_t>(factor_, width_ - static_cast<std::uint32_t>(x) * factor_);
    const std::uint32_t count = across * rowsInBand_;
    for (std::size_t k = 0; k < c; ++k) {
      std::uint32_t& sum = sums_[x * c + k];
      // Adding half the count rounds to the nearest value.
      out[x * c + k] = static_cast<std::uint8_t>((sum + count / 2) / count);
      sum = 0;
    }
  }
  rowsInBand_ = 0;
}

}  // namespace detail
}  // namespace lumenar::picture
