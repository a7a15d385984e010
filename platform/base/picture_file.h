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

// The most pixels a shop's picture is decoded to: a camera's photo of 24
// megapixels (6000 x 4000) fits with room to spare, and a logo printed
// across a page at 300 dpi needs a quarter of it. Decoded to four bytes a
// pixel, 122 MB at most, within what the toolkit's own decoders take.
inline constexpr std::uint64_t kLargestPicturePixels = 32'000'000;

// Whether a decoder may turn a picture of width x height into pixels.
inline bool withinPicturePixels(std::uint64_t width, std::uint64_t height) {
  return width <= kLargestPicturePixels && height <= kLargestPicturePixels && width * height <= kLargestPicturePixels;
}

// "O arquivo <file> é uma imagem de 20000 x 20000 pixels, mais que os 32
// milhões de pixels que uma imagem pode ter, e não foi aberto."
std::string tooManyPixelsText(const std::filesystem::path& file, std::uint64_t width, std::uint64_t height);

// A picture file, read as readBoundedFile reads (a regular file of at most
// cap bytes) and refused, naming it, when it declares more pixels than a
// picture may have. Bytes of another format are given as they are: their
// decoder bounds them. Throws FileReadError.
std::string readPictureFile(const std::filesystem::path& file, std::uintmax_t cap);

}  // namespace lumenar
