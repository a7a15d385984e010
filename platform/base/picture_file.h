#pragma once
// Pictures the shop names (logos, product photos, button glyphs): the size a
// picture declares in its header, read without decoding it, and the bound on
// what any decoder of the program turns one into. A file of a few hundred
// bytes may declare 20000 x 20000 pixels; decoded, that is more than a
// gigabyte, so a picture is refused by what it declares, before a pixel is
// decoded.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lumenar {

struct PixelSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// What a JPEG, PNG, GIF or BMP declares (the JPEG's frame, the PNG's IHDR,
// the GIF's logical screen, the BMP's info header); nothing for any other
// bytes, or a header cut short.
std::optional<PixelSize> pictureSize(std::string_view bytes);

// The most pixels a decoder turns a whole picture into (a GIF, a BMP, an
// interlaced PNG): a camera's photo of 24 megapixels (6000 x 4000) fits.
inline constexpr std::uint64_t kLargestPicturePixels = 32'000'000;
// The memory one picture may take while it is decoded, four bytes for each
// of those pixels (122 MB): the pixels made and what the decoder holds on
// the way (a progressive JPEG's coefficients).
inline constexpr std::uint64_t kPictureMemoryBytes = kLargestPicturePixels * 4;

// Whether a decoder may turn a picture of width x height into pixels whole.
inline bool withinPicturePixels(std::uint64_t width, std::uint64_t height) {
  return width <= kLargestPicturePixels && height <= kLargestPicturePixels && width * height <= kLargestPicturePixels;
}

// The most pixels a picture is shown with: a page across at 300 dpi needs
// fewer, so a JPEG, PNG, GIF or uncompressed BMP larger is decoded scaled
// down to this (platform/picture), its full-size pixels never made.
inline constexpr std::uint64_t kShownPicturePixels = 12'000'000;
// The most pixels a picture read scaled down may declare (16000 x 16000): a
// file of a few hundred bytes declaring more is no shop's photo, and reading
// it would take long whatever it costs in memory.
inline constexpr std::uint64_t kLargestScaledPicturePixels = 256'000'000;

inline bool withinScaledPicturePixels(std::uint64_t width, std::uint64_t height) {
  return width <= kLargestScaledPicturePixels && height <= kLargestScaledPicturePixels &&
         width * height <= kLargestScaledPicturePixels;
}

// Whether the bytes are read scaled down as they are decoded: a JPEG, a PNG,
// a GIF, and a BMP whose rows are stored as they are (uncompressed, or
// through bit masks) in 1, 4, 8, 16, 24 or 32 bits a pixel. Any other
// picture (a run-length encoded BMP) is decoded whole.
bool readScaledDown(std::string_view bytes);

// "O arquivo <file> é uma imagem de 20000 x 20000 pixels, grande demais para
// ser aberta: diminua a imagem e tente de novo."
std::string tooManyPixelsText(const std::filesystem::path& file, std::uint64_t width, std::uint64_t height);

}  // namespace lumenar
