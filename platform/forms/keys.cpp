/*
 * Translates between shortcut texts, virtual key codes and typed characters, with one name table
 * serving both directions of the text form. Parsing peels modifiers off the front and looks up
 * what remains. Printing writes the modifiers in the fixed order Shift, Ctrl, Alt, so
 * "Ctrl+Shift+S" comes back as "Shift+Ctrl+S". A key code of 0 means no key throughout.
 */
#include "platform/forms/keys.h"

#include <cctype>

namespace lumenar::forms {
namespace {

struct NamedKey {
  const char* name;
  KeyCode key;
};

constexpr NamedKey kNamed[] = {
    {"Enter", VK_RETURN}, {"Esc", VK_ESCAPE},  {"Tab", VK_TAB},   {"BkSp", VK_BACK},  {"Space", VK_SPACE},
    {"PgUp", VK_PRIOR},   {"PgDn", VK_NEXT},   {"End", VK_END},   {"Home", VK_HOME},  {"Left", VK_LEFT},
    {"Up", VK_UP},        {"Right", VK_RIGHT}, {"Down", VK_DOWN}, {"Ins", VK_INSERT}, {"Del", VK_DELETE},
};

bool equalNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

KeyCode keyOfName(std::string_view name) {
  for (const NamedKey& k : kNamed)
    if (equalNoCase(name, k.name)) return k.key;
  // A lone "F" is too short for this branch and falls through to the letters. "F5" gives n = 5 and
  // VK_F1 + 4 = 0x74, while "F0" and "F13" give 0.
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
    int n = 0;
    for (char c : name.substr(1)) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
      n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= 12 ? static_cast<KeyCode>(VK_F1 + n - 1) : 0;
  }
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
    return static_cast<KeyCode>(std::toupper(static_cast<unsigned char>(name[0])));
  return 0;
}

}  // namespace

ShortCut ShortCut::parse(std::string_view text) {
  ShortCut sc;
  for (;;) {
    size_t plus = text.find('+');
    // A plus sign at the very end is no separator: "Ctrl+" goes whole to keyOfName, which finds no
    // such name.
    if (plus == std::string_view::npos || plus + 1 >= text.size()) break;
    std::string_view mod = text.substr(0, plus);
    if (equalNoCase(mod, "Ctrl"))
      sc.shift.ctrl = true;
    else if (equalNoCase(mod, "Shift"))
      sc.shift.shift = true;
    else if (equalNoCase(mod, "Alt"))
      sc.shift.alt = true;
    else
      return {};
    text.remove_prefix(plus + 1);
  }
  sc.key = keyOfName(text);
  // Modifiers already read are dropped with an unknown key, so a failed parse equals a default
  // ShortCut.
  return sc.key ? sc : ShortCut{};
}

std::string ShortCut::text() const {
  if (!key) return {};
  std::string out;
  if (shift.shift) out += "Shift+";
  if (shift.ctrl) out += "Ctrl+";
  if (shift.alt) out += "Alt+";
  // This must come before the character fallback: VK_F1 is 0x70, which would print as "p".
  if (key >= VK_F1 && key <= VK_F12) return out + "F" + std::to_string(key - VK_F1 + 1);
  for (const NamedKey& k : kNamed)
    if (k.key == key) return out + k.name;
  return out + static_cast<char>(key);
}

KeyCode keyCodeOf(char32_t ch) {
  switch (ch) {
    case U'\r':
      return VK_RETURN;
    case 27:
      return VK_ESCAPE;
    case 8:
      return VK_BACK;
    case U'\t':
      return VK_TAB;
    case U' ':
      return VK_SPACE;
    default:
      break;
  }
  // The bound comes first because isalnum is only defined for unsigned char values and EOF.
  if (ch < 128 && std::isalnum(static_cast<int>(ch))) return static_cast<KeyCode>(std::toupper(static_cast<int>(ch)));
  return 0;
}

char32_t charOfKey(KeyCode key, ShiftState shift) {
  if (shift.ctrl || shift.alt) return 0;
  switch (key) {
    case VK_RETURN:
      return U'\r';
    case VK_ESCAPE:
      return 27;
    case VK_BACK:
      return 8;
    case VK_SPACE:
      return U' ';
    default:
      break;
  }
  if (key >= '0' && key <= '9') return key;
  if (key >= 'A' && key <= 'Z') return shift.shift ? key : static_cast<char32_t>(key + ('a' - 'A'));
  return 0;
}

}  // namespace lumenar::forms
