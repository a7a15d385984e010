/*
 * Cleans and converts text for fiscal documents: accents, XML spacing and encoding, padding,
 * splitting, key=value lists, XML dates, and CPF and CNPJ numbers. StripAccents and
 * ReplaceAccentChars share replaceAccents and differ only in the test they hand to it. Apart from
 * regular expressions compiled once, nothing is kept between calls, so the methods can be called
 * in any order.
 */
#include <algorithm>
#include <array>
#include <cstdio>
#include <regex>
#include <utility>

#include "platform/base/ascii.h"
#include "platform/base/check_digits.h"
#include "platform/base/codepage.h"
#include "platform/fiscal/fiscal_error.h"
#include "platform/fiscal/tqel_velq_utils.h"

namespace lumenar::fiscal {
namespace {

// Accented letters of Portuguese fiscal texts and their plain letters.
constexpr std::array<std::pair<std::string_view, char>, 55> kPlain = {{
    {"á", 'a'}, {"à", 'a'}, {"â", 'a'}, {"ä", 'a'}, {"ã", 'a'}, {"å", 'a'}, {"é", 'e'}, {"è", 'e'},
    {"ê", 'e'}, {"ë", 'e'}, {"í", 'i'}, {"ì", 'i'}, {"î", 'i'}, {"ï", 'i'}, {"ó", 'o'}, {"ò", 'o'},
    {"ô", 'o'}, {"ö", 'o'}, {"õ", 'o'}, {"ú", 'u'}, {"ù", 'u'}, {"û", 'u'}, {"ü", 'u'}, {"ç", 'c'},
    {"ñ", 'n'}, {"ý", 'y'}, {"ÿ", 'y'}, {"Á", 'A'}, {"À", 'A'}, {"Â", 'A'}, {"Ä", 'A'}, {"Ã", 'A'},
    {"Å", 'A'}, {"É", 'E'}, {"È", 'E'}, {"Ê", 'E'}, {"Ë", 'E'}, {"Í", 'I'}, {"Ì", 'I'}, {"Î", 'I'},
    {"Ï", 'I'}, {"Ó", 'O'}, {"Ò", 'O'}, {"Ô", 'O'}, {"Ö", 'O'}, {"Õ", 'O'}, {"Ú", 'U'}, {"Ù", 'U'},
    {"Û", 'U'}, {"Ü", 'U'}, {"Ç", 'C'}, {"Ñ", 'N'}, {"Ý", 'Y'}, {"º", 'o'}, {"ª", 'a'},
}};

char plainOf(std::string_view character) {
  for (const auto& [accented, plain] : kPlain) {
    if (accented == character) return plain;
  }
  // The zero byte means that the table has no plain letter, and replaceAccents then copies the
  // original character.
  return '\0';
}

// Replaces each character for which pick says yes and that has a plain letter.
template <typename Pick>
std::string replaceAccents(std::string_view text, Pick pick) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // Steps by whole UTF-8 characters, because the table is matched on all the bytes of a letter.
    // The size must be at least 1, or the loop would not advance.
    const std::size_t size = utf8CharSize(text, i);
    const std::string_view character = text.substr(i, size);
    // One-byte characters skip both the test and the table, since the table holds only multi-byte
    // ones.
    const char plain = size > 1 && pick(character) ? plainOf(character) : '\0';
    if (plain != '\0')
      out += plain;
    else
      out.append(character);
    i += size;
  }
  return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// Drops only dots, hyphens, slashes and spaces, so "123.456.789-09" becomes "12345678909". A
// letter stays in the result and reaches the check-digit test.
std::string onlyDigits(std::string_view number) {
  std::string digits;
  for (char c : number) {
    if (c == '.' || c == '-' || c == '/' || c == ' ') continue;
    digits += c;
  }
  return digits;
}

// Checks nothing: the range must lie inside text and hold digits only. XmlToDateTime meets this by
// passing groups its pattern has already matched.
int number(std::string_view text, std::size_t at, std::size_t size) {
  int value = 0;
  for (std::size_t i = at; i < at + size; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

}  // namespace

std::string TqelVelqUtils::StripAccents(std::string_view text) {
  return replaceAccents(text, [](std::string_view) { return true; });
}

std::string TqelVelqUtils::ReplaceAccentChars(std::string_view text, std::string_view chars) {
  // The whole byte sequence of the character is searched for, so with chars "ã" the text "São
  // José" becomes "Sao José".
  return replaceAccents(text, [chars](std::string_view c) { return chars.find(c) != std::string_view::npos; });
}

std::string TqelVelqUtils::CleanText(std::string_view xml) {
  std::string out;
  out.reserve(xml.size());
  for (std::size_t i = 0; i < xml.size(); ++i) {
    const char c = xml[i];
    if (c == '\r' || c == '\n' || c == '\t') continue;
    // Line breaks and tabs are dropped everywhere, but a space goes only when the blank run it
    // starts lies between ">" and "<". A space before real text is kept.
    if (c == ' ' && !out.empty() && out.back() == '>') {
      std::size_t next = i;
      while (next < xml.size() && isBlank(xml[next])) ++next;
      if (next < xml.size() && xml[next] == '<') {
        // The loop's own increment then lands on the "<", which is copied as usual.
        i = next - 1;
        continue;
      }
    }
    out += c;
  }
  return out;
}

// Returns UTF-8 starting at the first "<", dropping a byte order mark and anything else before it.
// Text without a "<" gives an empty string.
std::string TqelVelqUtils::NormalizeXml(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const auto first = text.find('<');
  if (first == std::string_view::npos) return {};
  text.remove_prefix(first);
  std::string out = isValidUtf8(text) ? std::string(text) : win1252ToUtf8(text);
  // The text is UTF-8 now, whatever its declaration said.
  if (out.starts_with("<?xml")) {
    const auto end = out.find("?>");
    static const std::regex encoding(R"re(encoding\s*=\s*("[^"]*"|'[^']*'))re");
    if (end != std::string::npos) {
      // The replacement stops at the end of the declaration, so an encoding="..." inside the
      // document's content is left alone. A declaration that names no encoding stays as it is.
      out = std::regex_replace(out.substr(0, end), encoding, "encoding=\"UTF-8\"") + out.substr(end);
    }
  }
  return out;
}

// Width counts characters, not bytes, and longer text is returned whole, not cut: "42" at width 5
// gives "00042", at width 1 still "42".
std::string TqelVelqUtils::PadLeftWithZeros(std::string_view digits, int width) {
  const std::size_t length = utf8Length(digits);
  if (width <= 0 || length >= static_cast<std::size_t>(width)) return std::string(digits);
  return std::string(static_cast<std::size_t>(width) - length, '0') + std::string(digits);
}

// Empty pieces are kept: "a;;b" split on ";" gives "a", "" and "b", and a trailing separator adds
// a last empty piece. Empty text gives no pieces at all.
std::vector<std::string> TqelVelqUtils::SplitText(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  if (text.empty()) return pieces;
  // An empty separator would be found at start each time and the loop below would never end.
  if (separator.empty()) return {std::string(text)};
  for (std::size_t start = 0;;) {
    const auto at = text.find(separator, start);
    pieces.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + separator.size();
  }
  return pieces;
}

// Takes the first line whose trimmed key matches, ignoring case. The value is what follows the
// first "=", untrimmed, so "a=b=c" gives "b=c" for "a". A missing key and an empty value both
// return an empty string.
std::string TqelVelqUtils::ParamValue(std::string_view params, std::string_view key) {
  const std::string wanted = trimmed(key);
  for (std::size_t start = 0; start <= params.size();) {
    auto end = params.find('\n', start);
    if (end == std::string_view::npos) end = params.size();
    std::string_view line = params.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto equals = line.find('=');
    if (equals != std::string_view::npos && equalsNoCase(trimmed(line.substr(0, equals)), wanted)) {
      return std::string(line.substr(equals + 1));
    }
    // After the last line, end is params.size(), so start moves one past it and the loop stops.
    start = end + 1;
  }
  return {};
}

bool TqelVelqUtils::IsUtf8(std::string_view text) { return isValidUtf8(text); }

// Accepts a date alone or a date with a time, and throws FiscalError for anything else. A zone
// suffix is allowed but not applied: "T10:00:00-03:00" gives 10:00:00. Without a time the result
// keeps Time's default value.
Timestamp TqelVelqUtils::XmlToDateTime(std::string_view text) {
  static const std::regex form(
      R"(\s*(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,9}))?)?)?(?:Z|[+-]\d{2}:?\d{2})?\s*)");
  const std::string value(text);
  std::smatch m;
  const auto bad = [&] { return FiscalError("Data e hora inválida no XML: \"" + value + "\""); };
  if (!std::regex_match(value, m, form)) throw bad();
  const int year = number(value, static_cast<std::size_t>(m.position(1)), 4);
  const int month = number(value, static_cast<std::size_t>(m.position(2)), 2);
  const int day = number(value, static_cast<std::size_t>(m.position(3)), 2);
  Timestamp result{makeDate(year, static_cast<unsigned>(month), static_cast<unsigned>(day)), Time{}};
  // The pattern checks only the digit count, so a day such as 30 February is caught here.
  if (!result.date.ok()) throw bad();
  if (m[4].matched) {
    result.time.hour = std::stoi(m[4].str());
    result.time.minute = std::stoi(m[5].str());
    result.time.second = m[6].matched ? std::stoi(m[6].str()) : 0;
    // The fraction is held in ten-thousandths: "5" becomes "5000" and gives 5000, while "123456"
    // is cut to 1234.
    if (m[7].matched) result.time.fraction = std::stoi((m[7].str() + "000").substr(0, 4));
    if (result.time.hour > 23 || result.time.minute > 59 || result.time.second > 59) throw bad();
  }
  return result;
}

bool TqelVelqUtils::IsValidCpf(std::string_view number) { return hasValidCpfDigits(onlyDigits(number)); }

bool TqelVelqUtils::IsValidCnpj(std::string_view number) { return hasValidCnpjDigits(onlyDigits(number)); }

}  // namespace lumenar::fiscal
