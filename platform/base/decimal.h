#pragma once
// Exact fixed-point decimal for money, prices and quantities: a 64-bit raw integer
// and a scale of 0..18 digits after the point (value = raw / 10^scale), the same
// representation the database uses for NUMERIC(18,s) and NUMERIC(9,s) columns.
//
// Results never lose digits silently: a result that does not fit 64 bits throws
// std::overflow_error; + and - keep the larger scale, * keeps every digit (scale
// = sum of scales, cut back to 18 with ties to even only past that).
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace lumenar {

class Decimal;

namespace detail {
// GCC and Clang extension; marked so -Wpedantic accepts it.
__extension__ typedef __int128 Int128;

inline constexpr auto kPow10 = [] {
  std::array<std::int64_t, 19> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();

[[noreturn]] void throwDecimalOverflow(const char* op, const Decimal& a, const Decimal& b);
}  // namespace detail

class Decimal {
 public:
  static constexpr int kMaxScale = 18;

  // HalfUp rounds ties away from zero; Truncate drops the extra digits (toward zero).
  enum class Rounding { HalfEven, HalfUp, Truncate };

  constexpr Decimal() = default;

  // Throws std::invalid_argument when scale is outside 0..18.
  static Decimal fromScaled(std::int64_t raw, int scale);
  static constexpr Decimal fromInt(std::int64_t value) { return Decimal(value, 0); }
  // Rounds half-even at scale from the shortest text that reads back as the same
  // double, so binary noise (0.1 + 0.2) does not show. Throws std::domain_error for
  // NaN and infinities, std::overflow_error when the value does not fit.
  static Decimal fromDouble(double value, int scale);
  // Accepts an optional sign, digits and one decimal separator, '.' or ','; with
  // both present (or the point repeated) the points group thousands in threes, as
  // in "1.234,56". Surrounding blanks are ignored. The scale is the number of
  // digits written after the separator.
  static std::optional<Decimal> parse(std::string_view text);

  constexpr std::int64_t raw() const { return raw_; }
  constexpr int scale() const { return scale_; }

  Decimal rescaled(int scale, Rounding rounding = Rounding::HalfEven) const;
  // this / by at the given scale. Throws std::domain_error when by is zero.
  Decimal divide(const Decimal& by, int scale, Rounding rounding = Rounding::HalfEven) const;
  // this * by / divisor at the given scale, rounded once: the product is kept
  // whole (128 bits), so chains of price factors neither overflow nor round
  // twice. Throws std::domain_error when divisor is zero and
  // std::overflow_error when the result does not fit 64 bits.
  Decimal mulDiv(const Decimal& by, const Decimal& divisor, int scale, Rounding rounding = Rounding::HalfEven) const;

  constexpr bool isZero() const { return raw_ == 0; }
  Decimal abs() const { return raw_ < 0 ? -*this : *this; }

  double toDouble() const;
  // "-1234.50": a point, no grouping, every digit of the scale.
  std::string toString() const;
  // "1.234,56", "-0,50": rounded half-even to decimals (0..18).
  std::string formatBr(int decimals, bool grouping = true) const;

  friend Decimal operator-(const Decimal& a) {
    if (a.raw_ == INT64_MIN) detail::throwDecimalOverflow("-", Decimal(), a);
    return Decimal(-a.raw_, a.scale_);
  }

  friend Decimal operator+(const Decimal& a, const Decimal& b) {
    std::int64_t r;
    if (a.scale_ == b.scale_) {
      if (__builtin_add_overflow(a.raw_, b.raw_, &r)) detail::throwDecimalOverflow("+", a, b);
      return Decimal(r, a.scale_);
    }
    const int s = a.scale_ > b.scale_ ? a.scale_ : b.scale_;
    return narrow(a.widened(s) + b.widened(s), s, "+", a, b);
  }

  friend Decimal operator-(const Decimal& a, const Decimal& b) {
    std::int64_t r;
    if (a.scale_ == b.scale_) {
      if (__builtin_sub_overflow(a.raw_, b.raw_, &r)) detail::throwDecimalOverflow("-", a, b);
      return Decimal(r, a.scale_);
    }
    const int s = a.scale_ > b.scale_ ? a.scale_ : b.scale_;
    return narrow(a.widened(s) - b.widened(s), s, "-", a, b);
  }

  friend Decimal operator*(const Decimal& a, const Decimal& b) {
    const int s = a.scale_ + b.scale_;
    std::int64_t r;
    if (s <= kMaxScale && !__builtin_mul_overflow(a.raw_, b.raw_, &r)) return Decimal(r, s);
    return multiplyWide(a, b);
  }

  Decimal& operator+=(const Decimal& b) { return *this = *this + b; }
  Decimal& operator-=(const Decimal& b) { return *this = *this - b; }
  Decimal& operator*=(const Decimal& b) { return *this = *this * b; }

  // By value across scales: 1.5 == 1.50.
  friend bool operator==(const Decimal& a, const Decimal& b) {
    if (a.scale_ == b.scale_) return a.raw_ == b.raw_;
    const int s = a.scale_ > b.scale_ ? a.scale_ : b.scale_;
    return a.widened(s) == b.widened(s);
  }

  friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    if (a.scale_ == b.scale_) return a.raw_ <=> b.raw_;
    const int s = a.scale_ > b.scale_ ? a.scale_ : b.scale_;
    const detail::Int128 x = a.widened(s);
    const detail::Int128 y = b.widened(s);
    return x < y ? std::strong_ordering::less
                 : (x > y ? std::strong_ordering::greater : std::strong_ordering::equal);
  }

 private:
  constexpr Decimal(std::int64_t raw, int scale) : raw_(raw), scale_(scale) {}

  // The raw value at a scale >= scale_; cannot overflow 128 bits (< 2^63 * 10^18).
  detail::Int128 widened(int scale) const {
    return static_cast<detail::Int128>(raw_) * detail::kPow10[scale - scale_];
  }

  static Decimal narrow(detail::Int128 raw, int scale, const char* op, const Decimal& a,
                        const Decimal& b) {
    if (raw > INT64_MAX || raw < INT64_MIN) detail::throwDecimalOverflow(op, a, b);
    return Decimal(static_cast<std::int64_t>(raw), scale);
  }

  static Decimal multiplyWide(const Decimal& a, const Decimal& b);

  std::int64_t raw_ = 0;
  int scale_ = 0;
};

std::ostream& operator<<(std::ostream& out, const Decimal& d);

}  // namespace lumenar
