#pragma once
// One offscreen QGuiApplication per test process, for tests that render pages
// or windows. Safe to call from every fixture.
#include <cstdint>
#include <filesystem>

namespace lumenar::test {
void ensureGuiApplication();
// A small one-colour JPEG (a logo or barcode picture the prints load),
// written at the path with its folders made.
inline constexpr std::uint32_t kDarkBlue = 0x000080;
inline constexpr std::uint32_t kDarkGreen = 0x008000;
void writeTestPicture(const std::filesystem::path& file, std::uint32_t rgb);
}
