/*
 * Turns numbers and other values into display text. formatNumber() splits the format into
 * sections, picks one by the value's sign, finds the digit pattern in it, rounds to the pattern's
 * places and puts the literal text back around the digits. displayText() chooses between that path
 * and the defaults by the type held, while fieldText() works from a field's declared type and
 * scale.
 */
#include "platform/forms/display_format.h"

#include <vector>

#include "platform/base/number_format.h"
#include "platform/db/field.h"

namespace lumenar::forms {
namespace {

// A ';' inside quotes does not split. The result has at least one section, even for an empty
// format, so parts[0] exists; the views point into format.
std::vector<std::string_view> sections(std::string_view format) {
  std::vector<std::string_view> out;
  char quote = 0;
  size_t start = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ';') {
      out.push_back(format.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(format.substr(start));
  return out;
}

bool isPlaceholder(char c) { return c == '0' || c == '#' || c == '.' || c == ','; }

std::string literal(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != '\'' && c != '"') out += c;
  return out;
}

// Takes bare digits without sign or point: for "1234567" a dot goes in where 6 and 3 digits
// remain, giving "1.234.567".
std::string group(const std::string& digits) {
  std::string out;
  int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += '.';
    out += digits[static_cast<size_t>(i)];
  }
  return out;
}

}  // namespace

std::string formatNumber(const Decimal& value, std::string_view format) {
  std::vector<std::string_view> parts = sections(format);
  std::string_view section = parts[0];
  Decimal v = value;
  bool signed_ = true;
  // A negative section brings its own sign, so the value loses its minus: -1234.5 through
  // "0.00;(0.00)" gives "(1234,50)". An empty section falls back to the first one.
  if (value < Decimal() && parts.size() > 1 && !parts[1].empty()) {
    section = parts[1];
    v = value.abs();
    signed_ = false;
  } else if (value.isZero() && parts.size() > 2 && !parts[2].empty()) {
    section = parts[2];
  }

  // first and last enclose the unquoted placeholders; first left at section.size() means there are
  // none and the section is plain text.
  size_t first = section.size(), last = 0;
  char quote = 0;
  for (size_t i = 0; i < section.size(); ++i) {
    char c = section[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (isPlaceholder(c)) {
      if (first == section.size()) first = i;
      last = i;
    }
  }
  if (first == section.size()) return literal(section);
  std::string_view pattern = section.substr(first, last - first + 1);
  size_t point = pattern.find('.');
  std::string_view intPart = pattern.substr(0, point);
  std::string_view fracPart = point == std::string_view::npos ? std::string_view() : pattern.substr(point + 1);
  // fracMin is the place of the last '0', so "0.0#" allows two places and keeps at least one: 1.50
  // shows as "1,5".
  int intZeros = 0, fracMax = 0, fracMin = 0;
  bool grouping = false;
  for (char c : intPart) {
    if (c == '0') ++intZeros;
    if (c == ',') grouping = true;
  }
  for (char c : fracPart) {
    if (c == '0' || c == '#') ++fracMax;
    if (c == '0') fracMin = fracMax;
  }

  Decimal rounded = v.rescaled(fracMax, Decimal::Rounding::HalfUp);
  std::string digits = rounded.abs().toString();
  std::string whole = digits.substr(0, digits.find('.'));
  std::string frac = fracMax > 0 ? digits.substr(digits.find('.') + 1) : std::string();
  while (static_cast<int>(frac.size()) > fracMin && frac.back() == '0') frac.pop_back();
  // A lone zero is dropped and then padded back to intZeros: 0.5 gives ",50" with "#.00" but
  // "0,50" with "0.00".
  if (whole == "0") whole.clear();
  while (static_cast<int>(whole.size()) < intZeros) whole.insert(whole.begin(), '0');
  if (grouping) whole = group(whole);

  std::string out;
  // Tests the rounded value, so -0.004 through "0.00" shows no minus.
  if (signed_ && rounded < Decimal()) out += '-';
  out += literal(section.substr(0, first));
  out += whole;
  if (!frac.empty()) out += ',' + frac;
  out += literal(section.substr(last + 1));
  return out;
}

std::string displayText(const db::Value& value, std::string_view format) {
  if (db::isNull(value)) return {};
  if (const auto* d = std::get_if<Decimal>(&value))
    return format.empty() ? d->formatBr(d->scale()) : formatNumber(*d, format);
  if (const auto* i = std::get_if<std::int64_t>(&value))
    return format.empty() ? std::to_string(*i) : formatNumber(Decimal::fromInt(*i), format);
  // A double becomes a Decimal of six places before the format rounds it; without a format it
  // falls through to toText().
  if (const auto* x = std::get_if<double>(&value); x && !format.empty())
    return formatNumber(Decimal::fromDouble(*x, 6), format);
  return db::toText(value);
}

}  // namespace lumenar::forms

namespace lumenar::forms {

std::string fieldText(const db::Field& field) {
  if (field.dataType() == db::FieldType::Numeric && field.scale() == 2 && !field.isNull())
    return formatMoney(field.asDecimal());
  return field.asString();
}

}  // namespace lumenar::forms
