/*
 * Turns digits or text into bar patterns for EAN-13, Code 128 and Interleaved 2 of 5. A pattern is
 * a run of widths in modules, bars and spaces alternating from a first bar, with a guard flag
 * beside each width and the text it stands for. The encoders check their input and throw
 * BarcodeError rather than return a partial pattern. Code 128 first becomes a list of symbol
 * values, closed by check and stop symbols, and only then widths.
 */
#include "platform/report/barcode.h"

#include <numeric>

namespace lumenar::report {

int BarPattern::modules() const { return std::accumulate(widths.begin(), widths.end(), 0); }

namespace {

// True for an empty text as well, so callers test the length themselves.
bool allDigits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Widths are single digits, one per bar or space. Nothing records which is which: that follows
// from the position, so a pattern must be appended exactly where its first element falls due.
void appendPattern(BarPattern& p, std::string_view widths, bool guard = false) {
  for (char c : widths) {
    p.widths.push_back(c - '0');
    p.guard.push_back(guard);
  }
}

// EAN-13 digit patterns as space/bar widths for the left half (L and G sets)
// and bar/space widths for the right half (R set, the same widths as L).
constexpr std::string_view kEanL[] = {"3211", "2221", "2122", "1411", "1132",
                                      "1231", "1114", "1312", "1213", "3112"};
// Each entry is the L entry read backwards, 3211 becoming 1123, and fills seven modules too.
constexpr std::string_view kEanG[] = {"1123", "1222", "2212", "1141", "2311",
                                      "1321", "4111", "2131", "3121", "2113"};
// Parity of the six left digits by the first digit ('G' = even set).
constexpr std::string_view kEanParity[] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                           "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};

}  // namespace

int ean13CheckDigit(std::string_view twelve) {
  if (twelve.size() != 12 || !allDigits(twelve)) throw BarcodeError("EAN-13: 12 digits expected");
  int sum = 0;
  for (std::size_t i = 0; i < 12; ++i) sum += (twelve[i] - '0') * (i % 2 ? 3 : 1);
  // For 123456789012 the weighted sum is 92, which gives 8. The outer remainder turns 10 into 0
  // when the sum is already a multiple of ten.
  return (10 - sum % 10) % 10;
}

BarPattern encodeEan13(std::string_view digits) {
  if ((digits.size() != 12 && digits.size() != 13) || !allDigits(digits))
    throw BarcodeError("EAN-13: 12 or 13 digits expected");
  std::string code(digits.substr(0, 12));
  // The check digit is computed even when 13 digits are given; the thirteenth is only compared
  // with it.
  code += char('0' + ean13CheckDigit(code));
  if (digits.size() == 13 && digits[12] != code[12]) throw BarcodeError("EAN-13: wrong check digit");
  BarPattern p;
  appendPattern(p, "111", true);
  // The first digit gets no bars of its own: it is carried by the choice of L and G among the next
  // six.
  const std::string_view parity = kEanParity[code[0] - '0'];
  for (int i = 1; i <= 6; ++i) {
    const int d = code[static_cast<std::size_t>(i)] - '0';
    appendPattern(p, parity[static_cast<std::size_t>(i - 1)] == 'G' ? kEanG[d] : kEanL[d]);
  }
  appendPattern(p, "11111", true);
  // The middle guard's five elements shift the alternation, so these digits start with a bar where
  // the left ones started with a space, and the L widths serve again.
  for (int i = 7; i <= 12; ++i) appendPattern(p, kEanL[code[static_cast<std::size_t>(i)] - '0']);
  appendPattern(p, "111", true);
  p.text = code;
  return p;
}

namespace {

// Indexed by symbol value. Entries have six widths adding up to 11 modules, but the stop symbol
// has a seventh so that the code ends on a bar.
constexpr std::string_view kCode128[] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

constexpr int kStartA = 103, kStartB = 104, kStartC = 105, kStop = 106;
constexpr int kToC = 99, kToB = 100, kToA = 101;  // kToB is 100 from A and C; from B, 100 is FNC4

bool inA(unsigned char c) { return c < 96; }
bool inB(unsigned char c) { return c >= 32 && c < 128; }
// Control characters follow the printable ones: a tab, 9, becomes 73.
int valueA(unsigned char c) { return c >= 32 ? c - 32 : c + 64; }
int valueB(unsigned char c) { return c - 32; }

std::size_t digitRun(std::string_view s, std::size_t i) {
  std::size_t n = 0;
  while (i + n < s.size() && s[i + n] >= '0' && s[i + n] <= '9') ++n;
  return n;
}

// The set for text from position i when leaving set C or starting: A when a
// control character comes before any lower-case letter.
Code128Set letterSet(std::string_view s, std::size_t i) {
  // Characters from 32 to 95 are in both sets and decide nothing; a text of those alone gets B.
  for (; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 32) return Code128Set::A;
    if (c >= 96) return Code128Set::B;
  }
  return Code128Set::B;
}

void checkChar(unsigned char c, Code128Set set) {
  const bool ok = set == Code128Set::A ? inA(c) : set == Code128Set::B ? inB(c) : inA(c) || inB(c);
  if (!ok) throw BarcodeError("Code 128: character outside the sets");
}

// Stays in the requested set throughout and throws on what it cannot hold. In C, 1234 becomes 105,
// 12, 34.
std::vector<int> forcedSymbols(std::string_view s, Code128Set set) {
  std::vector<int> v;
  if (set == Code128Set::C) {
    if (s.empty() || s.size() % 2 || !allDigits(s))
      throw BarcodeError("Code 128 C: an even number of digits expected");
    v.push_back(kStartC);
    for (std::size_t i = 0; i < s.size(); i += 2) v.push_back((s[i] - '0') * 10 + (s[i + 1] - '0'));
    return v;
  }
  v.push_back(set == Code128Set::A ? kStartA : kStartB);
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    checkChar(c, set);
    v.push_back(set == Code128Set::A ? valueA(c) : valueB(c));
  }
  return v;
}

// Switches sets as the text demands: AB123456 gives 104, 33, 34, 99, 12, 34, 56, the last six
// digits as three pairs.
std::vector<int> autoSymbols(std::string_view s) {
  std::vector<int> v;
  Code128Set cur;
  std::size_t i = 0;
  const std::size_t lead = digitRun(s, 0);
  // Two digits start in C only when they are the whole text; 123 starts in B.
  if (lead >= 4 || (lead == s.size() && lead >= 2 && lead % 2 == 0)) {
    cur = Code128Set::C;
    v.push_back(kStartC);
  } else {
    cur = letterSet(s, 0);
    v.push_back(cur == Code128Set::A ? kStartA : kStartB);
  }
  while (i < s.size()) {
    if (cur == Code128Set::C) {
      if (digitRun(s, i) >= 2) {
        v.push_back((s[i] - '0') * 10 + (s[i + 1] - '0'));
        i += 2;
        continue;
      }
      // At most one digit is left here, too few to switch back to C below, so the loop moves on
      // although this step consumes nothing.
      cur = letterSet(s, i);
      v.push_back(cur == Code128Set::A ? kToA : kToB);
      continue;
    }
    const std::size_t run = digitRun(s, i);
    const bool atEnd = i + run == s.size();
    // Inside a text, four digits cost four symbols either way, counting the switches to C and
    // back; six save one. At the end there is no switch back, so four are enough.
    if (run >= (atEnd ? 4u : 6u)) {
      if (run % 2) {  // one digit in the current set keeps the pairs aligned
        const auto c = static_cast<unsigned char>(s[i++]);
        v.push_back(cur == Code128Set::A ? valueA(c) : valueB(c));
      }
      v.push_back(kToC);
      cur = Code128Set::C;
      continue;
    }
    const auto c = static_cast<unsigned char>(s[i]);
    // Once this passes, the character is in A or B, so if the current set lacks it the other has
    // it.
    checkChar(c, Code128Set::Auto);
    if (cur == Code128Set::A && !inA(c)) {
      v.push_back(kToB);
      cur = Code128Set::B;
    } else if (cur == Code128Set::B && !inB(c)) {
      v.push_back(kToA);
      cur = Code128Set::A;
    }
    v.push_back(cur == Code128Set::A ? valueA(c) : valueB(c));
    ++i;
  }
  return v;
}

}  // namespace

std::string_view code128Pattern(int value) {
  if (value < 0 || value > kStop) throw BarcodeError("Code 128: symbol value out of range");
  return kCode128[value];
}

std::vector<int> code128Symbols(std::string_view text, Code128Set set) {
  if (text.empty()) throw BarcodeError("Code 128: empty text");
  std::vector<int> v = set == Code128Set::Auto ? autoSymbols(text) : forcedSymbols(text, set);
  // The start symbol counts once and each later one times its position: A in set B gives 104 + 1 *
  // 33 = 137, check symbol 34.
  long sum = v[0];
  for (std::size_t i = 1; i < v.size(); ++i) sum += static_cast<long>(i) * v[i];
  v.push_back(static_cast<int>(sum % 103));
  v.push_back(kStop);
  return v;
}

BarPattern encodeCode128(std::string_view text, Code128Set set) {
  BarPattern p;
  for (int value : code128Symbols(text, set)) appendPattern(p, code128Pattern(value));
  p.text = std::string(text);
  return p;
}

BarPattern encodeInterleaved2of5(std::string_view digits, int wideRatio) {
  static constexpr std::string_view kDigits[] = {"NNWWN", "WNNNW", "NWNNW", "WWNNN", "NNWNW",
                                                 "WNWNN", "NWWNN", "NNNWW", "WNNWN", "NWNWN"};
  if (digits.empty() || !allDigits(digits)) throw BarcodeError("Interleaved 2 of 5: digits expected");
  // Digits are encoded in pairs, so an odd count gets a leading zero, which also shows in the
  // text: 123 becomes 0123.
  const std::string code = digits.size() % 2 ? "0" + std::string(digits) : std::string(digits);
  BarPattern p;
  auto add = [&](char nw) {
    p.widths.push_back(nw == 'W' ? wideRatio : 1);
    p.guard.push_back(false);
  };
  for (char c : std::string_view("NNNN")) add(c);
  for (std::size_t i = 0; i < code.size(); i += 2) {
    const std::string_view bars = kDigits[code[i] - '0'];
    const std::string_view spaces = kDigits[code[i + 1] - '0'];
    // The first digit of a pair sets the five bars and the second the five spaces between them.
    for (std::size_t k = 0; k < 5; ++k) {
      add(bars[k]);
      add(spaces[k]);
    }
  }
  // Start and pairs have even element counts, so this begins with a wide bar and ends on a narrow
  // one.
  for (char c : std::string_view("WNN")) add(c);
  p.text = code;
  return p;
}

}  // namespace lumenar::report
