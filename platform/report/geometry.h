#pragma once
// Units, colours, fonts and alignment shared by layouts and the page model.
//
// Every position and size is in layout units of 1/96 inch (the pixels of a
// 96 dpi screen: a 794-unit width is 210 mm). Page sizes and margins are given
// in millimetres and converted once; font sizes are in points.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumenar::report {

inline constexpr double kUnitsPerInch = 96.0;
inline constexpr double kUnitsPerPoint = kUnitsPerInch / 72.0;

constexpr double mmToUnits(double mm) { return mm * kUnitsPerInch / 25.4; }
constexpr double unitsToMm(double units) { return units * 25.4 / kUnitsPerInch; }

struct Rect {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;
  double right() const { return x + w; }
  double bottom() const { return y + h; }
  bool operator==(const Rect&) const = default;
};

struct Color {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;
  bool operator==(const Color&) const = default;
  static Color black() { return {}; }
  static Color white() { return {255, 255, 255, 255}; }
  // "#rrggbb" or "#rrggbbaa", or a few names (black, white, red, green, blue,
  // gray, silver, navy, maroon); nullopt for anything else.
  static std::optional<Color> parse(std::string_view text);
};

struct Font {
  std::string family = "DejaVu Sans";
  double size = 9;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const Font&) const = default;
};

enum class HAlign : std::uint8_t { Left, Center, Right, Justify };
enum class VAlign : std::uint8_t { Top, Middle, Bottom };

}  // namespace lumenar::report
