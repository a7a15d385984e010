/*
 * The parts of Decimal that need more than a plain 64-bit operation: changes of scale, wide
 * products, division, and conversion from and to doubles and text. The arithmetic widens raw
 * values to 128 bits, brings them to the wanted scale by a power of ten, rounds in divideRounded()
 * and then narrows to 64 bits. Arithmetic that does not fit throws, while parse() answers unusable
 * text with nothing.
 */
#include "platform/base/decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>
#include <stdexcept>

namespace lumenar {

using detail::Int128;
using detail::kPow10;

namespace detail {

void throwDecimalOverflow(const char* op, const Decimal& a, const Decimal& b) {
  throw std::overflow_error("Decimal overflow: " + a.toString() + " " + op + " " + b.toString() +
                            " does not fit 64 bits");
}

}  // namespace detail

namespace {

// 2^127 - 1, joined from its upper 63 bits and lower 64. Divided by a factor, it tells beforehand
// whether a multiplication would overflow.
constexpr Int128 kInt128Max =
    (static_cast<Int128>(std::numeric_limits<std::int64_t>::max()) << 64) |
    std::numeric_limits<std::uint64_t>::max();

void checkScale(int scale) {
  // The scale is also an index into kPow10, whose entries end at 18.
  if (scale < 0 || scale > Decimal::kMaxScale)
    throw std::invalid_argument("Decimal scale " + std::to_string(scale) + " is outside 0..18");
}

// 10^38 is the last power that fits; the callers here ask for 36 at most.
Int128 pow10Wide(int exponent) {
  Int128 p = 1;
  for (int i = 0; i < exponent; ++i) p *= 10;
  return p;
}

// n / d rounded as asked; d != 0.
Int128 divideRounded(Int128 n, Int128 d, Decimal::Rounding rounding) {
  Int128 q = n / d;
  const Int128 r = n % d;
  if (r == 0 || rounding == Decimal::Rounding::Truncate) return q;
  const Int128 twiceRest = (r < 0 ? -r : r) * 2;
  const Int128 divisor = d < 0 ? -d : d;
  // The division truncates, so only a step away from zero can be needed. For -25 / 10, q is -2 and
  // twice the rest equals the divisor: HalfEven keeps the even -2, HalfUp gives -3. For -35 / 10,
  // HalfEven moves the odd -3 to -4.
  const bool awayFromZero =
      twiceRest > divisor ||
      (twiceRest == divisor && (rounding == Decimal::Rounding::HalfUp || q % 2 != 0));
  // The sign comes from the operands because q may be 0: -7 / 10 has to become -1.
  if (awayFromZero) q += ((n < 0) != (d < 0)) ? -1 : 1;
  return q;
}

bool fitsInt64(Int128 v) {
  return v >= std::numeric_limits<std::int64_t>::min() &&
         v <= std::numeric_limits<std::int64_t>::max();
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Integer digits in which the point may group thousands: "1.234.567".
bool groupedIntegerDigits(std::string_view text, bool grouped, std::string& out) {
  // Empty text passes here, which lets parse() read ".5" as 0.5.
  if (!grouped) {
    for (char c : text) {
      if (!isDigit(c)) return false;
      out += c;
    }
    return true;
  }
  std::size_t start = 0;
  bool first = true;
  while (true) {
    const std::size_t dot = text.find('.', start);
    const std::string_view group = text.substr(start, dot - start);
    // The first group has one to three digits and the later ones exactly three: "12.345.678"
    // passes, "12.34.567" does not.
    const bool sizeOk = first ? (!group.empty() && group.size() <= 3) : group.size() == 3;
    if (!sizeOk) return false;
    for (char c : group) {
      if (!isDigit(c)) return false;
      out += c;
    }
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
    first = false;
  }
}

}  // namespace

Decimal Decimal::fromScaled(std::int64_t raw, int scale) {
  checkScale(scale);
  return Decimal(raw, scale);
}

Decimal Decimal::rescaled(int scale, Rounding rounding) const {
  checkScale(scale);
  if (scale == scale_) return *this;
  if (scale > scale_) {
    std::int64_t r;
    if (__builtin_mul_overflow(raw_, kPow10[scale - scale_], &r))
      throw std::overflow_error("Decimal overflow: " + toString() + " does not fit 64 bits at " +
                                std::to_string(scale) + " decimal places");
    return Decimal(r, scale);
  }
  // Dividing by 10 or more only shrinks the raw value, so the cast needs no range test. At scale
  // 3, 12.345 goes to 2 places as 1234 rest 5, a tie: 12.34 half-even, 12.35 with HalfUp.
  const Int128 r = divideRounded(raw_, kPow10[scale_ - scale], rounding);
  return Decimal(static_cast<std::int64_t>(r), scale);
}

Decimal Decimal::multiplyWide(const Decimal& a, const Decimal& b) {
  // Reached when the scales add up to more than 18 or the 64-bit product overflowed. Digits are
  // cut only in the first case; in the second, narrow() throws.
  Int128 product = static_cast<Int128>(a.raw_) * b.raw_;
  int scale = a.scale_ + b.scale_;
  if (scale > kMaxScale) {
    product = divideRounded(product, kPow10[scale - kMaxScale], Rounding::HalfEven);
    scale = kMaxScale;
  }
  return narrow(product, scale, "*", a, b);
}

Decimal Decimal::divide(const Decimal& by, int scale, Rounding rounding) const {
  checkScale(scale);
  if (by.raw_ == 0) throw std::domain_error("Decimal division by zero: " + toString() + " / 0");
  // raw / 10^scale_ / (by.raw / 10^by.scale_) * 10^scale = raw * 10^shift / by.raw
  const int shift = scale + by.scale_ - scale_;
  // For 1 / 8 at scale 2 the shift is 2: 100 / 8 is 12 rest 4, a tie, so 0.12 half-even and 0.13
  // with HalfUp.
  Int128 numerator = raw_;
  Int128 denominator = by.raw_;
  if (shift >= 0) {
    const Int128 factor = pow10Wide(shift);
    if ((numerator < 0 ? -numerator : numerator) > kInt128Max / factor)
      detail::throwDecimalOverflow("/", *this, by);
    numerator *= factor;
  } else {
    // The shift is -18 at the lowest, so the index stays within kPow10 and the product within 128
    // bits.
    denominator *= kPow10[-shift];
  }
  const Int128 q = divideRounded(numerator, denominator, rounding);
  if (!fitsInt64(q)) detail::throwDecimalOverflow("/", *this, by);
  return Decimal(static_cast<std::int64_t>(q), scale);
}

Decimal Decimal::mulDiv(const Decimal& by, const Decimal& divisor, int scale, Rounding rounding) const {
  checkScale(scale);
  if (divisor.raw_ == 0)
    throw std::domain_error("Decimal division by zero: " + toString() + " * " + by.toString() + " / 0");
  // raw * by.raw / 10^(scale_ + by.scale_) / (divisor.raw / 10^divisor.scale_) * 10^scale
  Int128 numerator = static_cast<Int128>(raw_) * by.raw_;  // below 2^126
  Int128 denominator = divisor.raw_;
  // For 19.90 * 5 / 12 at scale 2 the shift is 0: 1990 * 5 = 9950, and 9950 / 12 is 829 rest 2,
  // giving 8.29.
  const int shift = scale + divisor.scale_ - scale_ - by.scale_;
  if (shift >= 0) {
    const Int128 factor = pow10Wide(shift);
    if ((numerator < 0 ? -numerator : numerator) > kInt128Max / factor) detail::throwDecimalOverflow("*/", *this, by);
    numerator *= factor;
  } else {
    // Can reach 10^36, past the end of kPow10.
    const Int128 factor = pow10Wide(-shift);
    // A denominator past 128 bits is more than twice the numerator: the result rounds to 0.
    if ((denominator < 0 ? -denominator : denominator) > kInt128Max / factor) return Decimal(0, scale);
    denominator *= factor;
  }
  const Int128 q = divideRounded(numerator, denominator, rounding);
  if (!fitsInt64(q)) detail::throwDecimalOverflow("*/", *this, by);
  return Decimal(static_cast<std::int64_t>(q), scale);
}

double Decimal::toDouble() const {
  return static_cast<double>(raw_) / static_cast<double>(kPow10[scale_]);
}

Decimal Decimal::fromDouble(double value, int scale) {
  checkScale(scale);
  if (!std::isfinite(value)) throw std::domain_error("Decimal from a double that is not finite");
  // Shortest round-trip text in scientific form: "d.ddde±x".
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
  const std::size_t e = text.find('e');
  int exponent = 0;
  // from_chars reads a minus but refuses a plus, so the plus is stepped over.
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);
  // Only digits are gathered, so the sign is put back after rounding. For 2.675 at scale 2, digits
  // is 2675 and the shift 0 - 4 + 1 + 2 = -1: 267 rest 5 is a tie, the odd 267 goes up, and the
  // result is 2.68.
  Int128 digits = 0;
  int digitCount = 0;
  for (char c : text.substr(0, e)) {
    if (isDigit(c)) {
      digits = digits * 10 + (c - '0');
      ++digitCount;
    }
  }
  // value = ±digits * 10^(exponent - digitCount + 1); raw = value * 10^scale.
  const int shift = exponent - digitCount + 1 + scale;
  Int128 raw;
  if (shift >= 0) {
    if (shift > 36 || digits > kInt128Max / pow10Wide(shift))
      throw std::overflow_error("Decimal overflow: " + std::string(text) + " does not fit 64 bits");
    raw = digits * pow10Wide(shift);
  } else {
    // The shortest text has at most 17 digits, so dividing by more than 10^36 leaves 0.
    raw = -shift > 36 ? 0 : divideRounded(digits, pow10Wide(-shift), Rounding::HalfEven);
  }
  if (value < 0) raw = -raw;
  if (!fitsInt64(raw))
    throw std::overflow_error("Decimal overflow: " + std::string(text) + " does not fit 64 bits");
  return Decimal(static_cast<std::int64_t>(raw), scale);
}

std::string Decimal::toString() const {
  // Negated as unsigned, because the lowest int64 has no positive counterpart.
  const std::uint64_t magnitude =
      raw_ < 0 ? 0 - static_cast<std::uint64_t>(raw_) : static_cast<std::uint64_t>(raw_);
  std::string digits = std::to_string(magnitude);
  // Pads until one digit stands before the point: raw -5 at scale 2 goes from "5" to "005", then
  // "0.05" and "-0.05".
  if (digits.size() <= static_cast<std::size_t>(scale_))
    digits.insert(0, static_cast<std::size_t>(scale_) + 1 - digits.size(), '0');
  if (scale_ > 0) digits.insert(digits.size() - static_cast<std::size_t>(scale_), 1, '.');
  if (raw_ < 0) digits.insert(0, 1, '-');
  return digits;
}

std::string Decimal::formatBr(int decimals, bool grouping) const {
  // Rounding comes before the sign is read, so -0.004 at 2 decimals prints "0,00" without a minus.
  const std::string plain = rescaled(decimals).toString();
  const bool negative = plain[0] == '-';
  const std::size_t point = plain.find('.');
  const std::size_t intStart = negative ? 1 : 0;
  const std::string_view intDigits = std::string_view(plain).substr(
      intStart, (point == std::string::npos ? plain.size() : point) - intStart);
  std::string out = negative ? "-" : "";
  for (std::size_t i = 0; i < intDigits.size(); ++i) {
    // A point goes in wherever a multiple of three digits remains: in 1234567, before the 2 and
    // the 5.
    if (grouping && i > 0 && (intDigits.size() - i) % 3 == 0) out += '.';
    out += intDigits[i];
  }
  if (point != std::string::npos) {
    out += ',';
    out += plain.substr(point + 1);
  }
  return out;
}

std::optional<Decimal> Decimal::parse(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const std::size_t commas = static_cast<std::size_t>(std::count(text.begin(), text.end(), ','));
  const std::size_t points = static_cast<std::size_t>(std::count(text.begin(), text.end(), '.'));
  if (commas > 1) return std::nullopt;
  // With a comma present, or the point repeated, points group thousands.
  const bool pointsGroup = commas == 1 ? points > 0 : points > 1;
  // A single point without a comma is the decimal separator, so "1.234" is 1.234 at scale 3, while
  // "1.234.567" has no separator and is a whole number.
  const char separator = commas == 1 ? ',' : (points == 1 ? '.' : '\0');
  const std::size_t sep = separator ? text.find(separator) : std::string_view::npos;
  std::string digits;
  int fraction = 0;
  if (!groupedIntegerDigits(text.substr(0, sep), pointsGroup, digits)) return std::nullopt;
  if (sep != std::string_view::npos) {
    for (char c : text.substr(sep + 1)) {
      if (!isDigit(c)) return std::nullopt;
      digits += c;
      ++fraction;
    }
  }
  // 38 digits, leading zeros included, still fit 128 bits, so the sum below cannot overflow.
  if (digits.empty() || digits.size() > 38 || fraction > kMaxScale) return std::nullopt;
  Int128 magnitude = 0;
  for (char c : digits) magnitude = magnitude * 10 + (c - '0');
  // The sign is applied before the range test, so the lowest int64 can be parsed too.
  const Int128 raw = negative ? -magnitude : magnitude;
  if (!fitsInt64(raw)) return std::nullopt;
  return Decimal(static_cast<std::int64_t>(raw), fraction);
}

std::ostream& operator<<(std::ostream& out, const Decimal& d) { return out << d.toString(); }

}  // namespace lumenar
