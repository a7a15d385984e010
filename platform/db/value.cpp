#include "platform/db/value.h"

#include <charconv>
#include <cstdio>
#include <cmath>

#include "platform/db/error.h"

namespace lumenar::db {
namespace {

// Joins several lambdas into one callable, so std::visit picks the arm by the type the variant
// holds and a type without a matching arm fails to compile.
template <class... F>
struct Overload : F... {
  using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

std::string trimmed(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

// Decimal text as the workstation shows it: comma separator, no needless zeros.
std::string decimalText(const Decimal& d) {
  std::string s = d.toString();
  // Zeros are cut only after a decimal point, so "100" stays whole. "12.50" becomes "12,5", and
  // "3.00" becomes "3." and then "3". The erase never reaches before the point, so dot stays
  // valid.
  if (auto dot = s.find('.'); dot != std::string::npos) {
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    else s[dot] = ',';
  }
  return s;
}

std::string doubleText(double v) {
  char buf[64];
  // Gives the shortest digits that read back as the same double, with a point whatever the locale,
  // which is then turned into a comma: 0.1 shows as "0,1".
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, r.ptr);
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

// What a text failed to be, as the message under "Detalhes" names it.
enum class Kind { Integer, Number, Date, Time };

// Declared as not returning, so callers may end a branch with it and need no return value after
// it.
[[noreturn]] void notConvertible(const std::string& text, Kind kind) {
  const char* what = kind == Kind::Integer  ? "um número inteiro válido"
                     : kind == Kind::Number ? "um número válido"
                     : kind == Kind::Date   ? "uma data válida"
                                            : "uma hora válida";
  throw ConversionError("'" + text + "' não é " + what);
}

std::optional<Date> parseDate(std::string_view s) {
  int a = 0, b = 0, c = 0;
  std::string t(s);
  // A first number above 31 cannot be a day, so it is read as the year: "2024-05-07" passes here,
  // while "07-05-2024" matches neither form and is refused.
  if (std::sscanf(t.c_str(), "%d-%d-%d", &a, &b, &c) == 3 && a > 31) return makeDate(a, b, c);
  if (std::sscanf(t.c_str(), "%d/%d/%d", &a, &b, &c) == 3 || std::sscanf(t.c_str(), "%d.%d.%d", &a, &b, &c) == 3) {
    // Two-digit years are split at 50: "07/05/24" is 2024 and "07/05/75" is 1975.
    if (c < 100) c += c < 50 ? 2000 : 1900;
    Date d = makeDate(c, static_cast<unsigned>(b), static_cast<unsigned>(a));
    if (d.ok()) return d;
  }
  return std::nullopt;
}

}  // namespace

// Null and the empty string both give empty text, so a caller who must tell them apart has to ask
// isNull first.
std::string toText(const Value& v) {
  return std::visit(Overload{
                        [](std::monostate) { return std::string(); },
                        [](std::int64_t i) { return std::to_string(i); },
                        [](const Decimal& d) { return decimalText(d); },
                        [](double d) { return doubleText(d); },
                        [](const std::string& s) { return s; },
                        [](const Date& d) { return toBr(d); },
                        [](const Time& t) { return toIso(t); },
                        [](const Timestamp& t) { return toBr(t.date) + " " + toIso(t.time); },
                        [](const Bytes& b) { return b.data; },
                    },
                    v);
}

// Null and blank text count as 0. Fractions of a decimal round half to even, so 2.5 gives 2 and
// 3.5 gives 4; text with a fraction is refused instead of rounded.
std::int64_t toInt64(const Value& v) {
  return std::visit(Overload{
                        [](std::monostate) -> std::int64_t { return 0; },
                        [](std::int64_t i) { return i; },
                        [](const Decimal& d) { return d.rescaled(0, Decimal::Rounding::HalfEven).raw(); },
                        [](double d) { return static_cast<std::int64_t>(std::nearbyint(d)); },
                        [](const std::string& s) -> std::int64_t {
                          std::string t = trimmed(s);
                          if (t.empty()) return 0;
                          std::int64_t out = 0;
                          auto r = std::from_chars(t.data(), t.data() + t.size(), out);
                          // The whole trimmed text must be consumed: "12a" stops before the end,
                          // and a number beyond 64 bits sets ec, so both are refused.
                          if (r.ec != std::errc() || r.ptr != t.data() + t.size()) notConvertible(t, Kind::Integer);
                          return out;
                        },
                        [](const Date& d) -> std::int64_t { notConvertible(toBr(d), Kind::Integer); },
                        [](const Time& t) -> std::int64_t { notConvertible(toIso(t), Kind::Integer); },
                        [](const Timestamp& t) -> std::int64_t { notConvertible(toBr(t.date), Kind::Integer); },
                        [](const Bytes&) -> std::int64_t { notConvertible("(blob)", Kind::Integer); },
                    },
                    v);
}

Decimal toDecimal(const Value& v, int scale) {
  // The last arm takes whatever the others do not, here dates, times, timestamps and blobs: a
  // generic lambda loses to a plain one that matches equally well.
  Decimal d = std::visit(Overload{
                             [](std::monostate) { return Decimal(); },
                             [](std::int64_t i) { return Decimal::fromInt(i); },
                             [](const Decimal& x) { return x; },
                             [scale](double x) { return Decimal::fromDouble(x, scale); },
                             [](const std::string& s) {
                               std::string t = trimmed(s);
                               if (t.empty()) return Decimal();
                               auto p = Decimal::parse(t);
                               if (!p) notConvertible(t, Kind::Number);
                               return *p;
                             },
                             [](const auto&) -> Decimal { throw ConversionError("o valor não é um número"); },
                         },
                         v);
  // Applied to each source alike, so the result has the asked scale even for null or an integer.
  // At scale 2, 2.345 becomes 2.34 and 2.355 becomes 2.36.
  return d.rescaled(scale, Decimal::Rounding::HalfEven);
}

double toDouble(const Value& v) {
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* s = std::get_if<std::string>(&v)) {
    std::string t = trimmed(*s);
    if (t.empty()) return 0;
    auto p = Decimal::parse(t);
    if (!p) notConvertible(t, Kind::Number);
    return p->toDouble();
  }
  if (const auto* d = std::get_if<Decimal>(&v)) return d->toDouble();
  // What is left is null, which gives 0, an integer, or a date, time or blob, which toInt64
  // refuses. Integers beyond 2^53 may lose their last digits in a double.
  return static_cast<double>(toInt64(v));
}

Date toDate(const Value& v) {
  if (const auto* d = std::get_if<Date>(&v)) return *d;
  if (const auto* t = std::get_if<Timestamp>(&v)) return t->date;
  if (const auto* s = std::get_if<std::string>(&v)) {
    // Blank text is refused here, unlike in the number conversions, where it counts as 0; only a
    // real null gets the zero date.
    if (auto d = parseDate(trimmed(*s))) return *d;
    notConvertible(*s, Kind::Date);
  }
  if (isNull(v)) return makeDate(1899, 12, 30);  // the zero date of the original platform
  throw ConversionError("o valor não é uma data");
}

Time toTime(const Value& v) {
  if (const auto* t = std::get_if<Time>(&v)) return *t;
  if (const auto* ts = std::get_if<Timestamp>(&v)) return ts->time;
  if (const auto* s = std::get_if<std::string>(&v)) {
    Time t;
    // Two matched numbers are enough: "08:30" is accepted and leaves the seconds at what Time
    // starts with.
    if (std::sscanf(s->c_str(), "%d:%d:%d", &t.hour, &t.minute, &t.second) >= 2) return t;
    notConvertible(*s, Kind::Time);
  }
  if (isNull(v)) return Time{};
  throw ConversionError("o valor não é uma hora");
}

Timestamp toTimestamp(const Value& v) {
  if (const auto* ts = std::get_if<Timestamp>(&v)) return *ts;
  // A time alone is put on the same zero date that toDate gives for null, so both end up on one
  // day.
  if (std::holds_alternative<Time>(v)) return Timestamp{makeDate(1899, 12, 30), std::get<Time>(v)};
  return Timestamp{toDate(v), Time{}};
}

bool valuesEqual(const Value& a, const Value& b) {
  // Null equals only null, not 0 or empty text, although the conversions would turn it into those.
  // This differs from SQL, where null = null is not true.
  if (isNull(a) || isNull(b)) return isNull(a) && isNull(b);
  auto numeric = [](const Value& x) {
    return std::holds_alternative<std::int64_t>(x) || std::holds_alternative<Decimal>(x);
  };
  auto asDecimal = [](const Value& x) {
    return std::holds_alternative<Decimal>(x) ? std::get<Decimal>(x) : Decimal::fromInt(std::get<std::int64_t>(x));
  };
  // Integers and decimals are compared as decimals, without passing through a double, so large
  // values keep their last digits.
  if (numeric(a) && numeric(b)) return asDecimal(a) == asDecimal(b);
  if (std::holds_alternative<double>(a) || std::holds_alternative<double>(b)) {
    try {
      return toDouble(a) == toDouble(b);
    } catch (const ConversionError&) {
      // Something that cannot be read as a number is simply different from a double; the
      // comparison does not throw for it.
      return false;
    }
  }
  if (a.index() == b.index()) return a == b;
  // Different types are compared as displayed: the integer 5 equals the text "5" but not "05", and
  // a decimal must be matched with its comma.
  return toText(a) == toText(b);
}

}  // namespace lumenar::db
