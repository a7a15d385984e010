#pragma once
// The one rule of what picture the program shows, the same on every road a
// picture takes (a window's photo, a print's logo, a layout's picture file, a
// button's glyph): a file of at most kLargestPictureFileBytes whose bytes the
// decoders read within the memory bound, as they themselves decide it
// (checkScaled), or, in a format they do not read scaled down, one declaring
// no more pixels than a picture read whole may have. Whatever a road does
// not draw, it says why in these words.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace lumenar::picture {

// A phone's 100-megapixel photo at its best quality fits; the file is held in
// memory while it is decoded, within the bound a decoding may take.
inline constexpr std::uintmax_t kLargestPictureFileBytes = 128u << 20;

// Why the bytes of file would not be shown, in the user's words naming the
// file; empty when they would be.
std::string whyNotShown(std::string_view bytes, const std::filesystem::path& file);

// The bytes of a picture file that would be shown: a regular file of at most
// cap bytes (readBoundedFile) that whyNotShown passes. Throws FileReadError
// with the reason.
std::string readShownPicture(const std::filesystem::path& file, std::uintmax_t cap = kLargestPictureFileBytes);

}  // namespace lumenar::picture
