/*
 * Turns XML character and entity references back into the characters they stand for, in one pass
 * from left to right. Decoded output is not scanned again, so "&amp;lt;" becomes "&lt;" and goes
 * no further.
 */
#include <cstdint>

#include "platform/base/codepage.h"
#include "platform/fiscal/tqel_velq_utils.h"

namespace lumenar::fiscal {
namespace {

// The code point of a character reference body ("#xD", "#13"), or -1.
long codePoint(std::string_view body) {
  if (body.size() < 2 || body[0] != '#') return -1;
  const bool hex = body[1] == 'x' || body[1] == 'X';
  std::string_view digits = body.substr(hex ? 2 : 1);
  if (digits.empty() || digits.size() > 8) return -1;
  long value = 0;
  for (char c : digits) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (hex && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return -1;
    value = value * (hex ? 16 : 10) + d;
  }
  // Zero, surrogates and values above 0x10FFFF are refused, and the caller then leaves the
  // reference as written. A good one such as "#x41" gives 4 * 16 + 1 = 65.
  const bool valid = value > 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
  return valid ? value : -1;
}

}  // namespace

std::string TqelVelqUtils::DecodeXmlEntities(std::string_view text) {
  static constexpr std::pair<std::string_view, char> kNamed[] = {
      {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto end = text[i] == '&' ? text.find(';', i) : std::string_view::npos;
    // A semicolon more than 12 bytes away is taken as ordinary text, so a lone ampersand is copied
    // and does not swallow what follows.
    if (end == std::string_view::npos || end - i > 12) {
      out += text[i];
      continue;
    }
    const std::string_view body = text.substr(i + 1, end - i - 1);
    bool decoded = false;
    if (const long cp = codePoint(body); cp >= 0) {
      appendCodePoint(out, static_cast<char32_t>(cp));
      decoded = true;
    }
    for (const auto& [name, c] : kNamed) {
      if (!decoded && body == name) {
        out += c;
        decoded = true;
      }
    }
    // Moving i to the semicolon skips the whole reference. Otherwise only the ampersand is copied,
    // and the bytes after it are read as normal text.
    if (decoded)
      i = end;
    else
      out += text[i];
  }
  return out;
}

}  // namespace lumenar::fiscal
