/*
 * Reads bar codes back into text, starting from the boxes of a page model or from one row of
 * pixels. Both sources are reduced to the same form: widths of alternating bars and spaces, with a
 * bar first and last. The EAN-13 and Code 128 decoders need these turned into whole modules by
 * toModules, while the Interleaved 2 of 5 decoder takes the raw widths, since it only tells wide
 * from narrow. A decoder returns nullopt as soon as the length, a guard, a pattern or a check
 * digit it tests does not fit.
 */
#include "tests/platform/report/barcode_decoder.h"

#include <algorithm>
#include <cmath>

#include "platform/report/barcode.h"

namespace lumenar::report::test {

// bandPrint must be a valid index into model.bands, and that entry's page one into model.pages;
// neither is checked here.
std::vector<double> widthsFromModel(const PageModel& model, int bandPrint, const std::string& element) {
  std::vector<Rect> bars;
  const int page = model.bands[static_cast<std::size_t>(bandPrint)].page;
  for (const PageItem& item : model.pages[static_cast<std::size_t>(page)].items)
    if (const auto* b = std::get_if<BoxItem>(&item.shape); b && item.bandPrint == bandPrint && item.element == element)
      bars.push_back(b->rect);
  // Gaps are measured between neighbours, so the bars must run left to right whatever order the
  // page holds them in.
  std::sort(bars.begin(), bars.end(), [](const Rect& a, const Rect& b) { return a.x < b.x; });
  std::vector<double> widths;
  for (std::size_t i = 0; i < bars.size(); ++i) {
    if (i) widths.push_back(bars[i].x - bars[i - 1].right());
    widths.push_back(bars[i].w);
  }
  return widths;
}

std::vector<double> widthsFromPixels(const std::vector<std::uint32_t>& row) {
  auto dark = [](std::uint32_t p) {
    const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
    // Dark means a channel average below 128; the top byte of the pixel is ignored.
    return r + g + b < 3 * 128;
  };
  std::vector<double> widths;
  std::size_t i = 0;
  while (i < row.size() && !dark(row[i])) ++i;
  // Trimming both light margins makes the first and last runs bars. A row with no dark pixel
  // leaves i equal to end and gives an empty result.
  std::size_t end = row.size();
  while (end > i && !dark(row[end - 1])) --end;
  while (i < end) {
    const bool d = dark(row[i]);
    std::size_t n = 0;
    while (i < end && dark(row[i]) == d) ++i, ++n;
    widths.push_back(static_cast<double>(n));
  }
  return widths;
}

// Takes the narrowest element as one module, so it must be wider than zero. Rounding absorbs
// uneven pixels: with a unit of 3, a width of 7 becomes 2.
std::vector<int> toModules(const std::vector<double>& widths) {
  if (widths.empty()) return {};
  const double unit = *std::min_element(widths.begin(), widths.end());
  std::vector<int> out;
  for (double w : widths) out.push_back(static_cast<int>(std::lround(w / unit)));
  return out;
}

namespace {

// Even indexes are bars: {3, 2, 1, 1} gives "1110010".
std::string bits(const std::vector<int>& modules) {
  std::string s;
  for (std::size_t i = 0; i < modules.size(); ++i) s.append(static_cast<std::size_t>(modules[i]), i % 2 ? '0' : '1');
  return s;
}

// EAN-13 digit codes, left-hand odd parity (set A).
const char* const kOdd[] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                            "0110001", "0101111", "0111011", "0110111", "0001011"};

std::string complement(std::string s) {
  for (char& c : s) c = c == '1' ? '0' : '1';
  return s;
}

}  // namespace

std::optional<std::string> decodeEan13(const std::vector<int>& modules) {
  const std::string s = bits(modules);
  // 95 modules are 3 for the guard, 42 for six digits, 5 for the centre, 42 and 3 again, which is
  // why the right half starts at 50.
  if (s.size() != 95 || s.substr(0, 3) != "101" || s.substr(45, 5) != "01010" || s.substr(92) != "101")
    return std::nullopt;
  std::string digits, parity;
  for (int i = 0; i < 12; ++i) {
    const std::string chunk = s.substr(i < 6 ? 3 + 7 * i : 50 + 7 * (i - 6), 7);
    int found = -1;
    for (int d = 0; d < 10 && found < 0; ++d) {
      const std::string odd = kOdd[d];
      // Both other sets derive from the odd one: for 0, "0001101" complements to "1110010" on the
      // right, and that reversed is the even code "0100111".
      const std::string right = complement(odd);
      const std::string even(right.rbegin(), right.rend());
      if (i < 6 && chunk == odd) found = d, parity += 'O';
      else if (i < 6 && chunk == even) found = d, parity += 'E';
      else if (i >= 6 && chunk == right) found = d;
    }
    if (found < 0) return std::nullopt;
    digits += char('0' + found);
  }
  // The first digit is carried by the parity of the left six.
  const char* const kParity[] = {"OOOOOO", "OOEOEE", "OOEEOE", "OOEEEO", "OEOOEE",
                                 "OEEOOE", "OEEEOO", "OEOEOE", "OEOEEO", "OEEOEO"};
  int first = -1;
  for (int d = 0; d < 10; ++d)
    if (parity == kParity[d]) first = d;
  if (first < 0) return std::nullopt;
  const std::string code = char('0' + first) + digits;
  // Weights alternate 1 and 3 from the left: 123456789012 sums to 92, so the check digit is 8. The
  // outer % 10 turns a 10 into 0.
  int sum = 0;
  for (int i = 0; i < 12; ++i) sum += (code[static_cast<std::size_t>(i)] - '0') * (i % 2 ? 3 : 1);
  if ((10 - sum % 10) % 10 != code[12] - '0') return std::nullopt;
  return code;
}

std::optional<std::string> decodeCode128(const std::vector<int>& modules) {
  // At least a start, one data symbol and the check symbol, six elements each, then the seven of
  // the stop.
  if (modules.size() < 6 * 3 + 7 || (modules.size() - 7) % 6) return std::nullopt;
  std::vector<int> values;
  for (std::size_t at = 0; at + 7 < modules.size(); at += 6) {
    std::string pattern;
    for (std::size_t k = 0; k < 6; ++k) pattern += char('0' + modules[at + k]);
    int value = -1;
    for (int v = 0; v < 106 && value < 0; ++v)
      if (code128Pattern(v) == pattern) value = v;
    if (value < 0) return std::nullopt;
    values.push_back(value);
  }
  std::string stop;
  for (std::size_t k = modules.size() - 7; k < modules.size(); ++k) stop += char('0' + modules[k]);
  if (stop != "2331112") return std::nullopt;
  // The start value counts once, and each data value is multiplied by its position; the last value
  // is the check itself and stays out. Start 104 with a single 33 gives 137, so the check must be
  // 34.
  long sum = values[0];
  for (std::size_t i = 1; i + 1 < values.size(); ++i) sum += static_cast<long>(i) * values[i];
  if (sum % 103 != values.back()) return std::nullopt;
  char set = values[0] == 103 ? 'A' : values[0] == 104 ? 'B' : values[0] == 105 ? 'C' : '?';
  if (set == '?') return std::nullopt;
  std::string text;
  for (std::size_t i = 1; i + 1 < values.size(); ++i) {
    const int v = values[i];
    // Set C holds two digits per value, so 7 must yield "07".
    if (set == 'C') {
      if (v < 100) {
        text += char('0' + v / 10);
        text += char('0' + v % 10);
      } else if (v == 100) set = 'B';
      else if (v == 101) set = 'A';
      continue;
    }
    // Switching values change the set for what follows and add no text. The same value reads
    // differently by set: 65 is 'a' in B but control character 1 in A.
    if (v == 99) set = 'C';
    else if (set == 'A' && v == 100) set = 'B';
    else if (set == 'B' && v == 101) set = 'A';
    else if (v < 96) text += set == 'A' ? char(v < 64 ? v + 32 : v - 64) : char(v + 32);
  }
  return text;
}

std::optional<std::string> decodeInterleaved2of5(const std::vector<double>& widths) {
  // Four start elements, ten for each pair of digits and three for the stop; exactly seven decode
  // to an empty text.
  if (widths.size() < 7 || (widths.size() - 7) % 10) return std::nullopt;
  const auto [lo, hi] = std::minmax_element(widths.begin(), widths.end());
  // Halfway between the extremes: widths of 2 and 5 split at 3.5.
  const double threshold = (*lo + *hi) / 2;
  std::string wide;
  for (double w : widths) wide += w > threshold ? 'W' : 'N';
  if (wide.substr(0, 4) != "NNNN" || wide.substr(wide.size() - 3) != "WNN") return std::nullopt;
  // Each digit: five elements, two of them wide, weighted 1 2 4 7 0 (4 + 7 reads 0).
  auto digit = [](const std::string& five) -> int {
    static const int kWeights[] = {1, 2, 4, 7, 0};
    int sum = 0, count = 0;
    for (int k = 0; k < 5; ++k)
      if (five[static_cast<std::size_t>(k)] == 'W') sum += kWeights[k], ++count;
    if (count != 2) return -1;
    return sum == 11 ? 0 : sum;
  };
  std::string text;
  for (std::size_t at = 4; at + 3 < wide.size(); at += 10) {
    // A pair is interleaved: the five bars carry its first digit, the five spaces its second.
    std::string bars, spaces;
    for (std::size_t k = 0; k < 10; k += 2) {
      bars += wide[at + k];
      spaces += wide[at + k + 1];
    }
    // For example "WNNWN" weighs 1 + 7 and reads 8.
    const int a = digit(bars), b = digit(spaces);
    if (a < 0 || b < 0 || a > 9 || b > 9) return std::nullopt;
    text += char('0' + a);
    text += char('0' + b);
  }
  return text;
}

}  // namespace lumenar::report::test
