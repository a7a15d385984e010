/*
 * Converts between UTF-8 and code points and works out what a typed key does to a text. Case and
 * backspace are handled on decoded code points, so an accented letter of two bytes is one
 * character. Nothing is stored here: typeChar returns the new text, or nullopt when the key
 * changes nothing.
 */
#include "platform/forms/text_input.h"

namespace lumenar::forms {
namespace {

char32_t upperOf(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 32;
  // Accented capitals lie 32 below their small letters here: é 0xE9 becomes É 0xC9. The division
  // sign 0xF7 sits in the range but has no case.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  return c;
}

char32_t lowerOf(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  return c;
}

}  // namespace

std::string encodeUtf8(char32_t ch) {
  std::string out;
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    // é, U+00E9, becomes 0xC3 0xA9: the top bits 3 go into the lead byte, the low six bits 0x29
    // into the next.
    out += static_cast<char>(0xC0 | ch >> 6);
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | ch >> 12);
    out += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | ch >> 18);
    out += static_cast<char>(0x80 | (ch >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
  return out;
}

std::u32string decodeUtf8(std::string_view text) {
  std::u32string out;
  for (size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    // How many continuation bytes the lead byte announces; -1 marks a byte that cannot start a
    // character.
    int extra = b < 0x80 ? 0 : b >= 0xF0 && b < 0xF8 ? 3 : b >= 0xE0 && b < 0xF0 ? 2 : b >= 0xC0 && b < 0xE0 ? 1 : -1;
    bool ok = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
    char32_t cp = extra == 3 ? b & 0x07u : extra == 2 ? b & 0x0Fu : extra == 1 ? b & 0x1Fu : b;
    for (int k = 1; ok && k <= extra; ++k) {
      auto c = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      ok = (c & 0xC0) == 0x80;
      cp = cp << 6 | (c & 0x3Fu);
    }
    if (ok) {
      out += cp;
      i += static_cast<size_t>(extra) + 1;
    } else {
      // A malformed or cut-off sequence yields its first byte as a code point of the same value,
      // and decoding resumes at the next byte. A lone 0xE9 thus reads as é.
      out += static_cast<char32_t>(b);
      ++i;
    }
  }
  return out;
}

std::string applyCharCase(std::string_view text, CharCase c) {
  if (c == CharCase::Normal) return std::string(text);
  std::string out;
  for (char32_t ch : decodeUtf8(text)) out += encodeUtf8(c == CharCase::Upper ? upperOf(ch) : lowerOf(ch));
  return out;
}

std::optional<std::string> typeChar(std::string_view text, bool replaceAll, char32_t ch, int maxLength,
                                    CharCase charCase) {
  if (ch == 8) {
    if (replaceAll) return text.empty() ? std::nullopt : std::optional<std::string>(std::string());
    std::u32string chars = decodeUtf8(text);
    if (chars.empty()) return std::nullopt;
    chars.pop_back();
    std::string out;
    for (char32_t c : chars) out += encodeUtf8(c);
    return out;
  }
  if (ch < 32 || ch == 127) return std::nullopt;
  std::string typed = applyCharCase(encodeUtf8(ch), charCase);
  // No length check is needed, since one character fits any positive limit.
  if (replaceAll) return typed;
  if (maxLength > 0 && static_cast<int>(decodeUtf8(text).size()) >= maxLength) return std::nullopt;
  return std::string(text) + typed;
}

}  // namespace lumenar::forms
