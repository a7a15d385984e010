#include "platform/base/number_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/base/decimal.h"

namespace lumenar {
namespace {

// A value as decimal digits: magnitude = 0.digits * 10^point, so point is the
// number of digits before the decimal point (it may be negative or beyond the
// digits). Sections format the magnitude; the sign only picks the section.
struct DigitText {
  bool negative = false;
  std::string digits;
  int point = 0;
};

DigitText digitsOf(double value) {
  DigitText d;
  d.negative = std::signbit(value);
  if (value == 0) return d;
  char buf[40];
  const auto res =
      std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
  const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
  const std::size_t e = text.find('e');
  for (char c : text.substr(0, e))
    if (c != '.') d.digits += c;
  d.point = std::atoi(std::string(text.substr(e + 1)).c_str()) + 1;
  return d;
}

// The scaled integer's digits as they are: the point falls scale digits
// from their end (before them when there are fewer).
DigitText digitsOf(const Decimal& value) {
  DigitText d;
  const std::int64_t raw = value.raw();
  d.negative = raw < 0;
  const std::uint64_t magnitude = d.negative ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, magnitude);
  d.digits.assign(buf, res.ptr);
  d.point = static_cast<int>(d.digits.size()) - value.scale();
  return d;
}

struct Rounded {
  std::string integer;   // without leading zeros: empty for a magnitude below one
  std::string fraction;  // exactly the asked number of places
  bool isZero() const {
    return integer.empty() && fraction.find_first_not_of('0') == std::string::npos;
  }
};

Rounded roundTo(const DigitText& d, int places) {
  std::string full =
      d.point < 0 ? std::string(static_cast<std::size_t>(-d.point), '0') + d.digits : d.digits;
  std::size_t intLen = static_cast<std::size_t>(d.point < 0 ? 0 : d.point);
  const std::size_t kept = intLen + static_cast<std::size_t>(places);
  if (full.size() < kept + 1) full.append(kept + 1 - full.size(), '0');
  const bool up = full[kept] >= '5';
  full.resize(kept);
  if (up) {
    std::size_t i = kept;
    while (i > 0 && full[i - 1] == '9') full[--i] = '0';
    if (i == 0) {
      full.insert(0, 1, '1');
      ++intLen;
    } else {
      ++full[i - 1];
    }
  }
  Rounded r{full.substr(0, intLen), full.substr(intLen)};
  r.integer.erase(0, std::min(r.integer.find_first_not_of('0'), r.integer.size()));
  return r;
}

struct Layout {
  int intSlots = 0;
  int minInt = 0;
  int fracSlots = 0;
  int minFrac = 0;
  bool thousands = false;
};

Layout layoutOf(std::string_view section) {
  Layout l;
  int firstIntZero = -1;
  bool afterPoint = false;
  char quote = 0;
  for (char c : section) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '0' || c == '#') {
      if (afterPoint) {
        ++l.fracSlots;
        if (c == '0') l.minFrac = l.fracSlots;
      } else {
        if (c == '0' && firstIntZero < 0) firstIntZero = l.intSlots;
        ++l.intSlots;
      }
    } else if (c == '.') {
      afterPoint = true;
    } else if (c == ',') {
      l.thousands = true;
    }
  }
  l.minInt = firstIntZero < 0 ? 0 : l.intSlots - firstIntZero;
  return l;
}

// A mask's section with its layout worked out.
struct Section {
  std::string_view text;
  Layout layout;
  // Most sections are plain: characters printed as they are, one run of
  // digit slots and commas, then perhaps a point and a run of digit slots,
  // then characters printed as they are ("-#,##0.00", "0.###"). Such a
  // section prints prefix, the grouped integer, the point and fraction when
  // any fraction is left, and suffix.
  bool plain = false;
  std::string_view prefix, suffix;
};

// Whether section is plain (see Section), with its prefix and suffix.
void findPlainForm(Section& part) {
  const std::string_view t = part.text;
  const auto literal = [](char c) { return c != '0' && c != '#' && c != '.' && c != ',' && c != '"' && c != '\''; };
  const auto slot = [](char c) { return c == '0' || c == '#'; };
  std::size_t i = 0;
  while (i < t.size() && literal(t[i])) ++i;
  const std::size_t intStart = i;
  bool anySlot = false;
  while (i < t.size() && (slot(t[i]) || t[i] == ',')) anySlot = slot(t[i++]) || anySlot;
  if (!anySlot) return;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && slot(t[i])) ++i;
  }
  const std::size_t suffixStart = i;
  while (i < t.size() && literal(t[i])) ++i;
  // (integers padded beyond twenty digits take the general path)
  if (i != t.size() || part.layout.minInt > 20) return;
  part.plain = true;
  part.prefix = t.substr(0, intStart);
  part.suffix = t.substr(suffixStart);
}

// rounded: the value already rounded to the section's places, when known.
std::string applySection(const Section& part, const DigitText& value, const NumberSeparators& sep,
                         Rounded* rounded = nullptr) {
  const std::string_view section = part.text;
  const Layout& l = part.layout;
  Rounded own;
  if (!rounded) own = roundTo(value, l.fracSlots);
  Rounded& r = rounded ? *rounded : own;
  std::string& integer = r.integer;
  if (integer.size() < static_cast<std::size_t>(l.minInt))
    integer.insert(0, static_cast<std::size_t>(l.minInt) - integer.size(), '0');
  std::string& fraction = r.fraction;
  while (fraction.size() > static_cast<std::size_t>(l.minFrac) && fraction.back() == '0')
    fraction.pop_back();

  const int len = static_cast<int>(integer.size());
  // Every character of the section gives at most one, plus the digits and
  // separators beyond the section's slots: written into a buffer on the
  // stack, so a cell's text is allocated once, if at all.
  const std::size_t bound = section.size() + integer.size() + integer.size() / 3 + 2;
  char local[96];
  std::string large;
  if (bound > sizeof local) large.resize(bound);
  char* const buffer = bound > sizeof local ? large.data() : local;
  std::size_t used = 0;
  const auto put = [&](char c) { buffer[used++] = c; };
  const auto emitInt = [&](int idx) {
    put(integer[static_cast<std::size_t>(idx)]);
    const int rest = len - 1 - idx;
    if (l.thousands && rest > 0 && rest % 3 == 0) put(sep.thousands);
  };
  int intSlot = 0;
  std::size_t fracSlot = 0;
  bool afterPoint = false;
  char quote = 0;
  for (char c : section) {
    if (quote) {
      if (c == quote)
        quote = 0;
      else
        put(c);
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if ((c == '0' || c == '#') && !afterPoint) {
      if (intSlot == 0)
        for (int idx = 0; idx < len - l.intSlots; ++idx) emitInt(idx);
      const int idx = len - l.intSlots + intSlot;
      if (idx >= 0) emitInt(idx);
      ++intSlot;
    } else if (c == '0' || c == '#') {
      if (fracSlot < fraction.size()) put(fraction[fracSlot]);
      ++fracSlot;
    } else if (c == '.') {
      if (afterPoint) continue;
      afterPoint = true;
      if (l.intSlots == 0)
        for (int idx = 0; idx < len; ++idx) emitInt(idx);
      if (!fraction.empty()) put(sep.decimal);
    } else if (c != ',') {
      put(c);
    }
  }
  return std::string(buffer, used);
}

std::string generalFormat(double value, const NumberSeparators& sep) {
  char buf[40];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  std::string out(buf, res.ptr);
  for (char& c : out)
    if (c == '.') c = sep.decimal;
  return out;
}

// Sections split at ';' outside quotes; only the first three count.
struct ParsedMask {
  std::string text;
  std::array<Section, 3> parts{};  // views into text
  std::size_t count = 0;
  // What the mask prints for exactly zero, once worked out: a listing's
  // columns are mostly zeros (a product not sold that month).
  mutable std::optional<std::string> zero;
};

std::unique_ptr<ParsedMask> parse(std::string_view mask) {
  auto m = std::make_unique<ParsedMask>();
  m->text = mask;
  const std::string_view text = m->text;
  std::size_t start = 0;
  char quote = 0;
  for (std::size_t i = 0; i < text.size() && m->count < 3; ++i) {
    const char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      m->parts[m->count++].text = text.substr(start, i - start);
      start = i + 1;
    }
  }
  if (m->count < 3) m->parts[m->count++].text = text.substr(start);
  for (std::size_t i = 0; i < m->count; ++i) {
    m->parts[i].layout = layoutOf(m->parts[i].text);
    findPlainForm(m->parts[i]);
  }
  return m;
}

// A long listing formats every cell with one of a few masks: each is worked
// out once per thread (a program that made masks without end would start the
// list over now and then).
const ParsedMask& parsedMask(std::string_view mask) {
  constexpr std::size_t kKept = 256;
  thread_local std::unordered_map<std::string_view, std::unique_ptr<ParsedMask>> known;
  // The few masks asked last are tried first: a listing's row formats its
  // columns one after the other through a handful of masks, its handler's
  // amounts through another.
  constexpr std::size_t kRecent = 4;
  thread_local std::array<const ParsedMask*, kRecent> recent{};
  thread_local std::size_t nextRecent = 0;
  for (const ParsedMask* m : recent)
    if (m && m->text.size() == mask.size() && std::memcmp(m->text.data(), mask.data(), mask.size()) == 0) return *m;
  const ParsedMask* found = nullptr;
  if (const auto known_ = known.find(mask); known_ != known.end()) {
    found = known_->second.get();
  } else {
    if (known.size() >= kKept) {
      known.clear();
      recent.fill(nullptr);
    }
    std::unique_ptr<ParsedMask> m = parse(mask);
    const std::string_view key = m->text;
    found = known.emplace(key, std::move(m)).first->second.get();
  }
  recent[nextRecent] = found;
  nextRecent = (nextRecent + 1) % kRecent;
  return *found;
}


std::string formatAny(const ParsedMask& mask, const DigitText& value, const NumberSeparators& sep);

std::string format(const ParsedMask& mask, const DigitText& value, const NumberSeparators& sep) {
  const bool exactlyZero = value.digits.find_first_not_of('0') == std::string::npos;
  if (!exactlyZero) return formatAny(mask, value, sep);
  // Separators other than the usual ones are not kept.
  if (sep.decimal != NumberSeparators{}.decimal || sep.thousands != NumberSeparators{}.thousands)
    return formatAny(mask, value, sep);
  if (!mask.zero) mask.zero = formatAny(mask, value, sep);
  return *mask.zero;
}

std::string formatAny(const ParsedMask& mask, const DigitText& value, const NumberSeparators& sep) {
  const Section& positive = mask.parts[0];
  // Rounded once for the positive section, and reused wherever the section
  // printed rounds to as many places.
  Rounded rounded = roundTo(value, positive.layout.fracSlots);
  const auto apply = [&](const Section& part) {
    return applySection(part, value, sep,
                        part.layout.fracSlots == positive.layout.fracSlots ? &rounded : nullptr);
  };
  if (rounded.isZero()) {
    const bool hasZero = mask.count > 2 && !mask.parts[2].text.empty();
    return apply(hasZero ? mask.parts[2] : positive);
  }
  if (!value.negative) return apply(positive);
  if (mask.count > 1 && !mask.parts[1].text.empty()) return apply(mask.parts[1]);
  return "-" + apply(positive);
}

constexpr std::uint64_t kPowersOfTen[] = {1ULL,
                                          10ULL,
                                          100ULL,
                                          1000ULL,
                                          10000ULL,
                                          100000ULL,
                                          1000000ULL,
                                          10000000ULL,
                                          100000000ULL,
                                          1000000000ULL,
                                          10000000000ULL,
                                          100000000000ULL,
                                          1000000000000ULL,
                                          10000000000000ULL,
                                          100000000000000ULL,
                                          1000000000000000ULL,
                                          10000000000000000ULL,
                                          100000000000000000ULL,
                                          1000000000000000000ULL,
                                          10000000000000000000ULL};
constexpr int kLargestPower = 19;

// A magnitude of that scale rounded half up to places, in whole numbers:
// its integer part and its fraction (places digits as a number).
struct WholeRounding {
  std::uint64_t integer = 0;
  std::uint64_t fraction = 0;
  int places = 0;
  bool isZero() const { return integer == 0 && fraction == 0; }
};

std::optional<WholeRounding> roundWhole(std::uint64_t magnitude, int scale, int places) {
  if (places > kLargestPower || scale > kLargestPower) return std::nullopt;
  WholeRounding r;
  r.places = places;
  if (places >= scale) {
    // Nothing to round: the fraction's digits gain zeros at their end
    // (below 10^places, so within the whole numbers).
    const std::uint64_t unit = kPowersOfTen[scale];
    r.integer = magnitude / unit;
    const std::uint64_t rest = magnitude % unit;
    r.fraction = rest * kPowersOfTen[places - scale];
    return r;
  }
  const std::uint64_t dropped = kPowersOfTen[scale - places];
  std::uint64_t kept = magnitude / dropped;
  if (magnitude % dropped >= dropped / 2) ++kept;  // the first digit dropped is 5 or more
  const std::uint64_t unit = kPowersOfTen[places];
  r.integer = kept / unit;
  r.fraction = kept % unit;
  return r;
}

// A plain section (Section::plain) printed from a whole rounding to its own
// places, as applySection prints it.
void applyPlain(std::string_view sign, const Section& part, const WholeRounding& r, const NumberSeparators& sep,
                std::string& out) {
  const Layout& l = part.layout;
  char integer[24];
  int len = 0;
  if (r.integer > 0) len = static_cast<int>(std::to_chars(integer, integer + sizeof integer, r.integer).ptr - integer);
  char padded[48];
  const int zeros = std::max(0, l.minInt - len);
  std::fill(padded, padded + zeros, '0');
  std::copy(integer, integer + len, padded + zeros);
  len += zeros;
  // The fraction's places, then its zeros at the end down to the least the section shows.
  char fraction[kLargestPower + 1];
  std::uint64_t f = r.fraction;
  for (int k = r.places - 1; k >= 0; --k, f /= 10) fraction[k] = static_cast<char>('0' + f % 10);
  int fracLen = r.places;
  while (fracLen > l.minFrac && fraction[fracLen - 1] == '0') --fracLen;

  // The number's characters on the stack, then written over out at once.
  char number[48 + 16 + kLargestPower + 2];
  std::size_t used = 0;
  for (int idx = 0; idx < len; ++idx) {
    number[used++] = padded[idx];
    const int rest = len - 1 - idx;
    if (l.thousands && rest > 0 && rest % 3 == 0) number[used++] = sep.thousands;
  }
  if (fracLen > 0) {
    number[used++] = sep.decimal;
    std::memcpy(number + used, fraction, static_cast<std::size_t>(fracLen));
    used += static_cast<std::size_t>(fracLen);
  }
  if (sign.empty() && part.prefix.empty() && part.suffix.empty()) {
    out.assign(number, used);
    return;
  }
  out.clear();
  out.reserve(sign.size() + part.prefix.size() + used + part.suffix.size());
  out.append(sign);
  out.append(part.prefix);
  out.append(number, used);
  out.append(part.suffix);
}

// A decimal other than zero formatted without its digits as text, when the
// sections it prints through are plain and its rounding fits whole numbers;
// nothing otherwise (the general path then formats it, to the same text).
bool formatPlain(const ParsedMask& mask, const Decimal& value, const NumberSeparators& sep, std::string& out) {
  const std::int64_t raw = value.raw();
  const bool negative = raw < 0;
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
  const Section& positive = mask.parts[0];
  const std::optional<WholeRounding> rounded = roundWhole(magnitude, value.scale(), positive.layout.fracSlots);
  if (!rounded) return false;
  const Section* part = &positive;
  const char* sign = "";
  if (rounded->isZero()) {
    if (mask.count > 2 && !mask.parts[2].text.empty()) part = &mask.parts[2];
  } else if (negative) {
    if (mask.count > 1 && !mask.parts[1].text.empty())
      part = &mask.parts[1];
    else
      sign = "-";
  }
  if (!part->plain) return false;
  if (part->layout.fracSlots == positive.layout.fracSlots) {
    applyPlain(sign, *part, *rounded, sep, out);
    return true;
  }
  const std::optional<WholeRounding> own = roundWhole(magnitude, value.scale(), part->layout.fracSlots);
  if (!own) return false;
  applyPlain(sign, *part, *own, sep, out);
  return true;
}

}  // namespace

std::string formatWithMask(std::string_view mask, double value,
                           const NumberSeparators& separators) {
  const ParsedMask& m = parsedMask(mask);
  if (m.parts[0].text.empty()) return generalFormat(value, separators);
  return format(m, digitsOf(value), separators);
}

void formatWithMask(std::string_view mask, const Decimal& value, std::string& out,
                    const NumberSeparators& separators) {
  const ParsedMask& m = parsedMask(mask);
  if (m.parts[0].text.empty()) {
    out = generalFormat(value.toDouble(), separators);
  } else if (value.raw() != 0) {
    if (!formatPlain(m, value, separators, out)) out = format(m, digitsOf(value), separators);
  } else if (m.zero && separators.decimal == NumberSeparators{}.decimal &&
             separators.thousands == NumberSeparators{}.thousands) {
    out = *m.zero;  // as format() gives it, without writing the zero's digits out
  } else {
    out = format(m, digitsOf(value), separators);
  }
}

std::string formatWithMask(std::string_view mask, const Decimal& value, const NumberSeparators& separators) {
  std::string out;
  formatWithMask(mask, value, out, separators);
  return out;
}

std::string formatMoney(const Decimal& value) { return formatWithMask(kMoneyMask, value); }

std::string plainNumber(const Decimal& value) {
  std::string s = value.toString();
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  for (char& c : s) {
    if (c == '.') c = ',';
  }
  return s;
}

}  // namespace lumenar
