/*
 * Turns one line of a supplier's list into a PriceLine: a layout gives the columns, cutField takes
 * and trims the text, and listPrice refuses a price it can't read for certain. A layout 2 line has
 * to pass separatedLineProblem and then separatedToFixed before readPriceLine, which calls
 * neither, so the caller keeps that order. Columns count characters, not bytes. FactorTable is
 * independent of this path and answers by group from a map filled once in its constructor.
 */
#include "registrations/products/price_list.h"

#include <algorithm>
#include <cctype>

#include "core/login/login_text.h"
#include "core/routines/text_routines.h"
#include "platform/base/codepage.h"
#include "platform/base/text_lines.h"

namespace lumenar::registrations {
namespace {

constexpr std::size_t kSeparatedWidth = 50;
// Counted from 1. Field 8 starts at column 7 * 50 + 1 = 351 of the padded line, where the layout 2
// preset places kPreco.
constexpr std::size_t kSeparatedPrice = 8;       // the field of "Preço Tab."
constexpr std::size_t kSeparatedPriceWidth = 12;  // its span in the converted line
constexpr int kMaxDecimals = 4;
// PRECOTABELA keeps 18 digits, two of them decimals.
constexpr std::size_t kMaxWholeDigits = 16;

bool allDigits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// "1.234.567": one to three digits, then groups of three after each point.
bool groupedThousands(std::string_view s) {
  std::size_t start = 0;
  bool first = true;
  for (;;) {
    const std::size_t dot = s.find('.', start);
    const std::string_view group = s.substr(start, dot == std::string_view::npos ? s.npos : dot - start);
    // "1234.567" fails on its first group, "1.23" on its second, and "1." on the empty group after
    // the point.
    if (group.empty() || !allDigits(group) || (first ? group.size() > 3 : group.size() != 3)) return false;
    if (dot == std::string_view::npos) return true;
    first = false;
    start = dot + 1;
  }
}

}  // namespace

PriceLayout presetPriceLayout(int layout, const PriceLayout& current) {
  // Descrição, C.Fornec., Preço Tab., Unidade, Cód.Origin., Aplicação, Marca, Cod.Barras, NCM.
  struct Row {
    FieldSpan nome, fornece, preco, un, codigo, apl, marca, barras, ncm;
  };
  // The row number is the layout number, so the empty row keeps index 2 occupied; layout 2 returns
  // before the table is read. A length of 0 switches a field off, because cutField then gives
  // empty text.
  static constexpr Row kRows[kPriceLayouts] = {
      {{27, 30}, {1, 11}, {119, 12}, {117, 2}, {11, 13}, {57, 60}, {7, 30}, {119, 0}, {1, 1}},
      {{16, 40}, {1, 15}, {418, 12}, {416, 2}, {1, 15}, {56, 200}, {356, 30}, {462, 13}, {492, 8}},
      {},
      {{26, 40}, {1, 9}, {100, 12}, {84, 2}, {10, 15}, {26, 40}, {67, 15}, {84, 0}, {1, 1}},
      {{66, 30}, {10, 8}, {99, 10}, {18, 2}, {1, 10}, {20, 40}, {18, 2}, {18, 0}, {1, 1}},
      {{3, 5}, {3, 5}, {31, 10}, {45, 2}, {3, 5}, {3, 5}, {3, 5}, {2, 0}, {1, 1}},
      {{11, 30}, {1, 7}, {59, 10}, {43, 2}, {1, 7}, {59, 1}, {59, 1}, {59, 1}, {50, 8}},
      {{87, 50}, {22, 25}, {203, 20}, {224, 2}, {49, 20}, {148, 50}, {8, 10}, {223, 1}, {75, 8}}};
  PriceLayout out = current;
  if (layout == kSeparatedLayout) {
    // Field n starts at column 50 * (n - 1) + 1, so these starts must change together with
    // kSeparatedWidth. Unidade and aplicação are both cut from field 7, which starts at 301.
    out[kRefFor] = {1, 15};
    out[kCodigo] = {51, 20};
    out[kBarras] = {101, 15};
    out[kNome] = {151, 49};
    out[kFornece] = {251, 15};
    out[kUnidade] = {301, 2};
    out[kAplicacao] = {304, 1};
    out[kPreco] = {351, 12};
    out[kMarca] = {1, 0};
    return out;
  }
  if (layout < 0 || layout >= kPriceLayouts) return out;
  const Row& r = kRows[layout];
  out[kNome] = r.nome;
  out[kFornece] = r.fornece;
  out[kPreco] = r.preco;
  out[kUnidade] = r.un;
  out[kCodigo] = r.codigo;
  out[kAplicacao] = r.apl;
  out[kMarca] = r.marca;
  out[kBarras] = r.barras;
  out[kNcm] = r.ncm;
  return out;
}

std::string separatedToFixed(std::string_view line) {
  std::string out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t semi = line.find(';', start);
    std::string field(line.substr(start, semi == std::string_view::npos ? line.npos : semi - start));
    const std::size_t width = utf8Length(field);
    // "Pão" gets 47 spaces although it takes four bytes; padding by size() would pull the later
    // columns one to the left.
    if (width < kSeparatedWidth) field.append(kSeparatedWidth - width, ' ');
    out += field;
    if (semi == std::string_view::npos) return out;
    start = semi + 1;
  }
}

std::string separatedLineProblem(std::string_view line) {
  std::size_t start = 0;
  for (std::size_t field = 1;; ++field) {
    const std::size_t semi = line.find(';', start);
    const std::size_t length =
        utf8Length(line.substr(start, (semi == std::string_view::npos ? line.size() : semi) - start));
    const std::size_t allowed = field == kSeparatedPrice ? kSeparatedPriceWidth : kSeparatedWidth;
    // The length is measured before trimming, so spaces around a price count towards its 12
    // characters.
    if (length > allowed)
      return "campo " + std::to_string(field) + (field == kSeparatedPrice ? " (Preço Tab.)" : "") + " com " +
             std::to_string(length) + " caracteres; o layout 2 aceita até " + std::to_string(allowed);
    if (semi == std::string_view::npos) return {};
    start = semi + 1;
  }
}

std::string cutField(std::string_view line, const FieldSpan& span) {
  // Guards the casts below: a start of 0 would become a huge offset, and a negative length a huge
  // span.
  if (span.length <= 0 || span.start < 1) return {};
  return core::login::trimmed(
      utf8Substr(line, static_cast<std::size_t>(span.start - 1), static_cast<std::size_t>(span.length)));
}

std::optional<Decimal> listPrice(std::string_view text, bool* tooLong) {
  const std::string t = core::login::trimmed(text);
  if (t.empty()) return Decimal::fromScaled(0, 2);
  std::string whole, fraction;
  const std::size_t comma = t.find(',');
  if (comma != std::string::npos) {
    if (t.find(',', comma + 1) != std::string::npos) return std::nullopt;
    whole = t.substr(0, comma);
    fraction = t.substr(comma + 1);
    if (whole.find('.') != std::string::npos) {
      if (!groupedThousands(whole)) return std::nullopt;
      whole.erase(std::remove(whole.begin(), whole.end(), '.'), whole.end());
    }
  } else {
    const std::size_t point = t.find('.');
    whole = t.substr(0, point);
    if (point != std::string::npos) {
      fraction = t.substr(point + 1);
      // Without a comma, three digits after the point are refused whatever stands before it:
      // "0.125" gives nothing, while "1.2345" is read as 1.23.
      if (fraction.find('.') != std::string::npos || fraction.size() == 3) return std::nullopt;
    }
  }
  if (whole.empty()) whole = "0";
  // Empty text passes allDigits, so "12," is accepted as 12. A sign or a currency mark is refused
  // here.
  if (!allDigits(whole) || !allDigits(fraction) || fraction.size() > kMaxDecimals) return std::nullopt;
  // Leading zeros go before the digits are counted. The min keeps one digit: "007" becomes "7",
  // and "000", where the search finds nothing, loses two and stays "0".
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
  if (whole.size() > kMaxWholeDigits) {
    if (tooLong) *tooLong = true;
    return std::nullopt;
  }
  const std::optional<Decimal> d = Decimal::parse(fraction.empty() ? whole : whole + "." + fraction);
  if (!d) return std::nullopt;
  return d->rescaled(2, Decimal::Rounding::HalfUp);
}

std::optional<PriceLine> readPriceLine(std::string_view line, const PriceLayout& layout, std::string& reason) {
  // Shortened after AlphaNumOnly, so the 13 characters are counted on its result; fornece, barras
  // and ncm are shortened as they were cut.
  const auto code = [](std::string s) { return utf8Substr(core::AlphaNumOnly(s), 0, 13); };
  PriceLine p;
  p.nome = cutField(line, layout[kNome]);
  p.codigo = code(cutField(line, layout[kCodigo]));
  p.reffor = code(cutField(line, layout[kRefFor]));
  p.fornece = utf8Substr(cutField(line, layout[kFornece]), 0, 13);
  p.barras = utf8Substr(cutField(line, layout[kBarras]), 0, 13);
  p.ncm = utf8Substr(cutField(line, layout[kNcm]), 0, 13);
  p.unidade = cutField(line, layout[kUnidade]);
  p.aplicacao = cutField(line, layout[kAplicacao]);
  const std::string price = cutField(line, layout[kPreco]);
  // listPrice sets this to true but doesn't clear it, so it must start false.
  bool tooLong = false;
  const std::optional<Decimal> value = listPrice(price, &tooLong);
  if (!value) {
    const FieldSpan& at = layout[kPreco];
    reason = tooLong ? "campo Preço Tab. (colunas " + std::to_string(at.start) + "-" +
                           std::to_string(at.start + at.length - 1) + "): o preço \"" + price + "\" tem mais de " +
                           std::to_string(kMaxWholeDigits) + " dígitos antes da vírgula"
                     : "preço \"" + price + "\" ilegível (use vírgula para os decimais, como em 1.234,56)";
    return std::nullopt;
  }
  p.preco = *value;
  return p;
}

FactorTable::FactorTable(const std::filesystem::path& file, std::uintmax_t cap) {
  TextLineReader reader(file, cap);
  for (std::string line; reader.next(line);) {
    const std::string group = utf8Substr(line, 0, 3);
    // The first line of a group decides even when its factor has no digits; a later line doesn't
    // replace it.
    if (first_.contains(group)) continue;
    FactorLookup& found = first_[group];
    found.line = reader.number() - 1;
    // At most six characters are cut, so the number fits stoll easily. "012500" becomes 12500,
    // which with four decimals is 1.2500.
    const std::string digits = core::DigitsOnly(cutField(line, {34, 6}));
    if (digits.empty())
      found.readable = false;
    else
      found.factor = Decimal::fromScaled(std::stoll(digits), 4);
  }
}

FactorLookup FactorTable::of(std::string_view group) const {
  const auto found = first_.find(std::string(group));
  // An unknown group gives no factor with readable still true; a group whose line had no digits
  // gives no factor with readable false. Callers need both members to tell the cases apart.
  return found == first_.end() ? FactorLookup{} : found->second;
}

}  // namespace lumenar::registrations
