#pragma once
// Small value types shared by the controls: colours, fonts, alignment, geometry.
#include <cstdint>
#include <string>

namespace lumenar::forms {

// A colour in the encoding the windows were designed with, so designed values
// carry over unchanged: 0x00BBGGRR for a plain colour, 0xFF0000nn for system
// colour nn (the renderer maps it to its palette), clDefault for "the control's
// own colour".
struct Color {
  std::uint32_t value = 0x20000000u;

  static constexpr Color rgb(int r, int g, int b) {
    return Color{static_cast<std::uint32_t>((b & 0xFF) << 16 | (g & 0xFF) << 8 | (r & 0xFF))};
  }
  constexpr bool isDefault() const { return value == 0x20000000u; }
  constexpr bool isSystem() const { return (value & 0xFF000000u) == 0xFF000000u; }
  constexpr int red() const { return static_cast<int>(value & 0xFF); }
  constexpr int green() const { return static_cast<int>(value >> 8 & 0xFF); }
  constexpr int blue() const { return static_cast<int>(value >> 16 & 0xFF); }
  friend constexpr bool operator==(Color, Color) = default;
};

inline constexpr Color clDefault{0x20000000u};
inline constexpr Color clNone{0x1FFFFFFFu};
inline constexpr Color clBlack{0x000000u};
inline constexpr Color clMaroon{0x000080u};
inline constexpr Color clGreen{0x008000u};
inline constexpr Color clOlive{0x008080u};
inline constexpr Color clNavy{0x800000u};
inline constexpr Color clPurple{0x800080u};
inline constexpr Color clTeal{0x808000u};
inline constexpr Color clGray{0x808080u};
inline constexpr Color clSilver{0xC0C0C0u};
inline constexpr Color clRed{0x0000FFu};
inline constexpr Color clLime{0x00FF00u};
inline constexpr Color clYellow{0x00FFFFu};
inline constexpr Color clBlue{0xFF0000u};
inline constexpr Color clFuchsia{0xFF00FFu};
inline constexpr Color clAqua{0xFFFF00u};
inline constexpr Color clWhite{0xFFFFFFu};
inline constexpr Color clMoneyGreen{0xC0DCC0u};
inline constexpr Color clSkyBlue{0xF0CAA6u};
inline constexpr Color clCream{0xF0FBFFu};
inline constexpr Color clMedGray{0xA4A0A0u};
inline constexpr Color clWindow{0xFF000005u};
inline constexpr Color clWindowText{0xFF000008u};
inline constexpr Color clHighlight{0xFF00000Du};
inline constexpr Color clHighlightText{0xFF00000Eu};
inline constexpr Color clBtnFace{0xFF00000Fu};
inline constexpr Color clGrayText{0xFF000011u};
inline constexpr Color clBtnText{0xFF000012u};
inline constexpr Color clInfoText{0xFF000017u};
inline constexpr Color clInfoBk{0xFF000018u};

// An empty name leaves the family to the renderer.
struct Font {
  std::string name;
  int size = 8;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  Color color = clWindowText;
  friend bool operator==(const Font&, const Font&) = default;
};

// Where a control docks inside its parent; the renderer lays out from it.
enum class Align { None, Top, Bottom, Left, Right, Client };

enum class TextAlign { Left, Right, Center };

struct Bounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Bounds&, const Bounds&) = default;
};

enum class CharCase { Normal, Upper, Lower };

enum class ModalResult { None, Ok, Cancel, Abort, Retry, Ignore, Yes, No, Close, All, NoToAll, YesToAll };

enum class CloseAction { None, Hide, Free, Minimize };

}  // namespace lumenar::forms
