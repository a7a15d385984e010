/*
 * Converts text between UTF-8 and WIN1252, and measures, cuts, checks and upper-cases UTF-8 by
 * character. The UTF-8 readers all step through decode(), which gives a code point and its size in
 * bytes, so they agree on where a character ends. A malformed byte comes back with size 1, as
 * ASCII does; callers that must tell the two apart look at the byte itself.
 */
#include "platform/base/codepage.h"

#include <array>

namespace lumenar {
namespace {

// Code points of the WIN1252 bytes 0x80-0x9F; the undefined ones map to themselves.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t win1252CodePoint(unsigned char byte) {
  return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : byte;
}

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

struct Decoded {
  char32_t codePoint;
  std::size_t size;
};

// One character at offset (offset < text.size()). Overlong forms, surrogates and
// code points past U+10FFFF are malformed.
Decoded decode(std::string_view text, std::size_t offset) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[offset + i]); };
  const unsigned char lead = at(0);
  const std::size_t left = text.size() - offset;
  const Decoded single{win1252CodePoint(lead), 1};
  if (lead < 0x80) return single;
  std::size_t size;
  char32_t cp;
  // Bounds of the second byte, narrowed for four leads. After E0 it starts at A0, since E0 A0 80
  // is U+0800, the first code point that needs three bytes; F0 has the same rule for four. ED
  // stops at 9F, before the surrogates, and F4 at 8F, the end of U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3;
    cp = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4;
    cp = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return single;
  }
  // The length is tested first, so at(1) and the loop below do not read past the end of a cut
  // sequence.
  if (left < size || at(1) < low || at(1) > high) return single;
  for (std::size_t i = 1; i < size; ++i) {
    if (!isContinuation(at(i))) return single;
    // Each continuation byte adds six bits: C3 A7 starts as 3 and becomes 0xC0 | 0x27 = U+00E7,
    // "ç".
    cp = (cp << 6) | (at(i) & 0x3F);
  }
  return {cp, size};
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

char toWin1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (std::size_t i = 0; i < kHighControls.size(); ++i)
    if (kHighControls[i] == cp) return static_cast<char>(0x80 + i);
  return '?';
}

}  // namespace

bool win1252Has(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return true;
  // The undefined bytes stand in the table as themselves, at or below 0x9F, so a match there still
  // gives false.
  for (char32_t c : kHighControls)
    if (c == cp) return cp > 0x9F;
  return false;
}

std::string utf8ToWin1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const Decoded d = decode(utf8, i);
    // Size 1 is ASCII or a malformed byte; both are copied as they stand, so a lone E7 stays E7.
    out += d.size == 1 ? utf8[i] : toWin1252(d.codePoint);
    i += d.size;
  }
  return out;
}

std::string win1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char c : bytes) appendUtf8(out, win1252CodePoint(static_cast<unsigned char>(c)));
  return out;
}

std::size_t utf8CharSize(std::string_view text, std::size_t offset) {
  return offset < text.size() ? decode(text, offset).size : 0;
}

std::size_t utf8Length(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); i += decode(text, i).size) ++count;
  return count;
}

std::string utf8Substr(std::string_view text, std::size_t pos, std::size_t count) {
  std::size_t begin = 0;
  // Stops at the end of the text, so a pos past it gives an empty string; substr would throw on a
  // begin beyond the size.
  for (std::size_t n = 0; n < pos && begin < text.size(); ++n) begin += decode(text, begin).size;
  std::size_t end = begin;
  for (std::size_t n = 0; n < count && end < text.size(); ++n) end += decode(text, end).size;
  return std::string(text.substr(begin, end - begin));
}

}  // namespace lumenar

namespace lumenar {

std::string utf8ToUpper(std::string_view text) {
  std::string bytes = utf8ToWin1252(text);
  // The round trip differs when a character became '?' or a malformed byte was read as WIN1252, so
  // upper-casing the converted bytes would change more than case.
  bool lossless = win1252ToUtf8(bytes) == text;
  if (!lossless) {  // characters outside WIN1252: upper-case ASCII only, keep the rest
    std::string out(text);
    for (char& c : out)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
  }
  for (char& ch : bytes) {
    auto c = static_cast<unsigned char>(ch);
    // F7 is the division sign; less 0x20 it would become D7, the multiplication sign.
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) c = static_cast<unsigned char>(c - 0x20);
    else if (c == 0x9A || c == 0x9C || c == 0x9E) c = static_cast<unsigned char>(c - 0x10);  // š œ ž
    else if (c == 0xFF) c = 0x9F;  // ÿ
    ch = static_cast<char>(c);
  }
  return win1252ToUtf8(bytes);
}

}  // namespace lumenar

namespace lumenar {

bool isValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const Decoded d = decode(text, i);
    // decode() gives size 1 to a byte of 0x80 or more only when it is malformed.
    if (d.size == 1 && static_cast<unsigned char>(text[i]) >= 0x80) return false;
    i += d.size;
  }
  return true;
}

void appendCodePoint(std::string& out, char32_t codePoint) { appendUtf8(out, codePoint); }

}  // namespace lumenar
