#pragma once
// Keys as the windows test them: virtual key codes with the shift state for
// OnKeyDown, characters for OnKeyPress, and shortcuts of actions, menu items and
// buttons ("F2", "Ctrl+S").
#include <cstdint>
#include <string>
#include <string_view>

namespace lumenar::forms {

using KeyCode = std::uint16_t;

inline constexpr KeyCode VK_BACK = 0x08;
inline constexpr KeyCode VK_TAB = 0x09;
inline constexpr KeyCode VK_RETURN = 0x0D;
inline constexpr KeyCode VK_ESCAPE = 0x1B;
inline constexpr KeyCode VK_SPACE = 0x20;
inline constexpr KeyCode VK_PRIOR = 0x21;
inline constexpr KeyCode VK_NEXT = 0x22;
inline constexpr KeyCode VK_END = 0x23;
inline constexpr KeyCode VK_HOME = 0x24;
inline constexpr KeyCode VK_LEFT = 0x25;
inline constexpr KeyCode VK_UP = 0x26;
inline constexpr KeyCode VK_RIGHT = 0x27;
inline constexpr KeyCode VK_DOWN = 0x28;
inline constexpr KeyCode VK_INSERT = 0x2D;
inline constexpr KeyCode VK_DELETE = 0x2E;
inline constexpr KeyCode VK_F1 = 0x70;
inline constexpr KeyCode VK_F2 = 0x71;
inline constexpr KeyCode VK_F3 = 0x72;
inline constexpr KeyCode VK_F4 = 0x73;
inline constexpr KeyCode VK_F5 = 0x74;
inline constexpr KeyCode VK_F6 = 0x75;
inline constexpr KeyCode VK_F7 = 0x76;
inline constexpr KeyCode VK_F8 = 0x77;
inline constexpr KeyCode VK_F9 = 0x78;
inline constexpr KeyCode VK_F10 = 0x79;
inline constexpr KeyCode VK_F11 = 0x7A;
inline constexpr KeyCode VK_F12 = 0x7B;
// Letters and digits use their upper-case ASCII codes ('A', '7').

struct ShiftState {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  friend constexpr bool operator==(ShiftState, ShiftState) = default;
};

inline constexpr ShiftState kNoShift{};
inline constexpr ShiftState kShift{true, false, false};
inline constexpr ShiftState kCtrl{false, true, false};
inline constexpr ShiftState kAlt{false, false, true};

struct ShortCut {
  KeyCode key = 0;
  ShiftState shift;

  bool empty() const { return key == 0; }
  bool matches(KeyCode k, ShiftState s) const { return key != 0 && key == k && shift == s; }
  // "F2", "Ctrl+S", "Shift+F5", "Alt+X", "Enter", "Esc", "Del"; empty text or an
  // unknown key name gives the empty shortcut.
  static ShortCut parse(std::string_view text);
  std::string text() const;
  friend bool operator==(const ShortCut&, const ShortCut&) = default;
};

// The key code typed with a character (letters, digits, blank, Enter, Esc,
// Backspace, Tab); 0 for characters without a key of their own.
KeyCode keyCodeOf(char32_t ch);
// The character a key types, or 0 when it types none (function and arrow keys).
char32_t charOfKey(KeyCode key, ShiftState shift);

}  // namespace lumenar::forms
