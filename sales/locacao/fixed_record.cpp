/*
 * Builds the fixed-width lines of the exchange files and reads such lines back into typed values.
 * On the way out, formatRecord passes each value through fitField; numberText, scaledText and
 * dateText give numbers and dates their written form. On the way in, splitLines cuts the file into
 * numbered ImportLines, and the readers slice a line by position, trim the text and convert it.
 * The optional readers take a blank field as absent, and their strict counterparts build on them
 * and refuse it. A refused field ends in a BadLine that names the file and the line.
 */
#include "sales/locacao/fixed_record.h"

#include "core/schema/schema.h"
#include "platform/base/codepage.h"
#include "platform/base/integer_text.h"
#include "platform/base/number_format.h"

namespace lumenar::sales::exchange {

namespace {

// Strips blanks only; tabs and other control characters stay. An all-blank text has to leave
// early, because substr would throw on npos.
std::string trim(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

}  // namespace

// The cut comes first and the fill works on what is left, both counted in characters, so an
// accented letter counts once. With width 5, "42" becomes "00042" under Zeros, "   42" under Right
// and "42   " under Blanks.
std::string fitField(const Field& field, std::string_view value) {
  std::string text = field.cut > 0 ? utf8Substr(value, 0, static_cast<std::size_t>(field.cut)) : std::string(value);
  const std::size_t length = utf8Length(text);
  const std::size_t width = static_cast<std::size_t>(field.width);
  // Also guards the unsigned subtraction below, which would wrap to a huge count for a text longer
  // than its width.
  if (length >= width || field.fill == Fill::None) return text;
  const std::size_t missing = width - length;
  switch (field.fill) {
    case Fill::Zeros:
      return std::string(missing, '0') + text;
    case Fill::Right:
      return std::string(missing, ' ') + text;
    case Fill::Blanks:
      return text + std::string(missing, ' ');
    case Fill::None:
      break;
  }
  return text;
}

// The table decides how many fields are written: a missing value is written as an empty one,
// filled as its field asks, and surplus values are ignored. No line end is added here.
std::string formatRecord(std::span<const Field> fields, std::span<const std::string> values,
                         std::string_view blanked) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    std::string value = i < values.size() ? values[i] : std::string();
    // Compares byte by byte, so `blanked` must hold ASCII characters only; the bytes of a
    // multibyte UTF-8 character would be matched singly. One byte replaces one byte, so the width
    // count below is unaffected.
    for (char& c : value)
      if (blanked.find(c) != std::string_view::npos) c = ' ';
    line += fitField(fields[i], value);
    line += fields[i].separator;
  }
  return line;
}

std::string numberText(const Decimal& value) { return plainNumber(value); }

std::string scaledText(const Decimal& value, int power) {
  // Lowering the scale moves the decimal point without touching the digits, so nothing is rounded:
  // 1,234 is raw 1234 at scale 3, and with power 2 it becomes raw 1234 at scale 1, "123,4".
  if (power <= value.scale()) return plainNumber(Decimal::fromScaled(value.raw(), value.scale() - power));
  return plainNumber(value * Decimal::fromInt(detail::kPow10[static_cast<std::size_t>(power - value.scale())]));
}

std::string numberText(double value) { return plainNumber(Decimal::fromDouble(value, 10)); }

std::string dateText(const std::optional<Date>& date) {
  // The first date written as itself is 02/01/1900.
  if (!date || !date->ok() || *date <= makeDate(1900, 1, 1)) return "11/11/1111";
  return toBr(*date);
}

// Cuts the bytes before converting them, since positions would shift once an accented letter takes
// two bytes in UTF-8. A range that is reversed, starts below 1 or starts past the end gives an
// empty text. On a line of 10 bytes, slice(8, 12) gives the last 3 characters.
std::string ImportLine::slice(int from, int to) const {
  if (from < 1 || to < from || static_cast<std::size_t>(from) > bytes.size()) return {};
  const std::size_t start = static_cast<std::size_t>(from - 1);
  return win1252ToUtf8(std::string_view(bytes).substr(start, static_cast<std::size_t>(to - from + 1)));
}

std::string ImportLine::trimmed(int from, int to) const { return trim(slice(from, to)); }

// Returns the raw WIN1252 byte, not UTF-8. A position outside the line reads as a blank, so a
// short line behaves like a padded one.
char ImportLine::at(int position) const {
  return position >= 1 && static_cast<std::size_t>(position) <= bytes.size() ? bytes[static_cast<std::size_t>(position - 1)]
                                                                              : ' ';
}

std::vector<ImportLine> splitLines(std::string_view file, std::string_view bytes) {
  std::vector<ImportLine> lines;
  std::size_t start = 0;
  int number = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    const bool last = end == std::string_view::npos;
    if (last) end = bytes.size();
    std::string_view text = bytes.substr(start, end - start);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    lines.push_back({std::string(file), ++number, std::string(text)});
    start = end + 1;
  }
  return lines;
}

// The text promises that nothing was imported, so it must be raised before any write is committed.
void badLine(const ImportLine& line, std::string_view field, std::string_view text) {
  throw BadLine("Arquivo " + line.file + ", linha " + std::to_string(line.number) + ": " + std::string(field) +
                " inválido (" + std::string(text) + "). Nada foi importado.");
}

std::optional<std::int64_t> optionalWholeNumber(const ImportLine& line, std::string_view field, int from, int to) {
  const std::string text = line.trimmed(from, to);
  if (text.empty()) return std::nullopt;
  const std::optional<std::int64_t> value = readDigits(text);
  // Values above 2147483647 are refused here although the result type is wider.
  if (!value || *value > INT32_MAX) badLine(line, field, text);
  return value;
}

std::int64_t wholeNumber(const ImportLine& line, std::string_view field, int from, int to) {
  const std::optional<std::int64_t> value = optionalWholeNumber(line, field, from, to);
  // Shows the untrimmed slice, because the trimmed text is known to be empty at this point.
  if (!value) badLine(line, field, line.slice(from, to));
  return *value;
}

// Only a blank field means no date; a text that does not parse is refused, not taken as absent.
std::optional<Date> optionalDateAt(const ImportLine& line, std::string_view field, int from, int to) {
  const std::string text = line.trimmed(from, to);
  if (text.empty()) return std::nullopt;
  const std::optional<Date> date = parseBr(text);
  if (!date) badLine(line, field, text);
  return date;
}

Date dateAt(const ImportLine& line, std::string_view field, int from, int to) {
  const std::optional<Date> date = optionalDateAt(line, field, from, to);
  if (!date) badLine(line, field, line.slice(from, to));
  return *date;
}

Decimal decimalAt(const ImportLine& line, std::string_view field, int from, int to, int scale) {
  const std::string text = line.trimmed(from, to);
  // Digits with one decimal separator and an optional sign: the device never
  // groups thousands, so a point is a decimal point as well.
  const std::size_t separator = text.find_first_of(",.");
  // A minus is accepted only as the first character, and a second separator of either kind is
  // refused: "-2.5" passes, "1.250,50" does not.
  const bool wellFormed = !text.empty() && text.find_first_not_of("-0123456789,.") == std::string::npos &&
                          text.find('-', 1) == std::string::npos &&
                          (separator == std::string::npos || text.find_first_of(",.", separator + 1) == std::string::npos);
  std::string normalised = text;
  // "2.5" and "2,5" reach the parser as the same text.
  if (separator != std::string::npos) normalised[separator] = ',';
  const std::optional<Decimal> value = wellFormed ? Decimal::parse(normalised) : std::nullopt;
  if (!value) badLine(line, field, text);
  // Surplus places pass only when they are zeros. At scale 2, "2,500" is accepted as 2,50, while
  // "2,505" changes when rescaled and is refused instead of rounded.
  if (value->scale() > scale && value->rescaled(scale) != *value) badLine(line, field, text);
  // A value that cannot be held at the wanted scale makes rescaled throw; the user then gets the
  // line and field like for other bad input.
  try {
    return value->rescaled(scale);
  } catch (const std::exception&) {
    badLine(line, field, text);
  }
}

Decimal positiveDecimalAt(const ImportLine& line, std::string_view field, int from, int to, int scale) {
  const Decimal value = decimalAt(line, field, from, to, scale);
  // Tested on the rescaled value, so "0,00" is refused as well as a negative number.
  if (!(value > Decimal())) badLine(line, field, line.trimmed(from, to));
  return value;
}

void checkFits(const ImportLine& line, std::string_view table, std::string_view column, const std::string& text) {
  const core::schema::Table* t = core::schema::findTable(table);
  const core::schema::Column* c = t ? core::schema::findColumn(*t, column) : nullptr;
  // A table or column the schema does not know, or a column without a length, is not checked at
  // all, so a misspelt name passes silently. For a length of 40, 40 characters pass and 41 throw.
  if (c && c->length > 0 && utf8Length(text) > static_cast<std::size_t>(c->length))
    throw BadLine("Arquivo " + line.file + ", linha " + std::to_string(line.number) + ": " + std::string(column) +
                  " com mais de " + std::to_string(c->length) + " caracteres (" + text + "). Nada foi importado.");
}

// The padding is trimmed before the check, so only the real text counts against the column. A
// blank field gives an empty text, not an error.
std::string textFor(const ImportLine& line, std::string_view table, std::string_view column, int from, int to) {
  std::string text = line.trimmed(from, to);
  checkFits(line, table, column, text);
  return text;
}

}  // namespace lumenar::sales::exchange
