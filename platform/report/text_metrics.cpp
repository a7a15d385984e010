#include "platform/report/text_metrics.h"

#include "platform/base/codepage.h"

namespace lumenar::report {

namespace {

// Advance in ems, close to a sans-serif face.
double charEm(std::string_view ch) {
  if (ch.size() != 1) return 0.6;  // accented letters and other non-ASCII
  const char c = ch[0];
  if (c == ' ') return 0.32;
  if (c == 'i' || c == 'j' || c == 'l' || c == '.' || c == ',' || c == ':' || c == ';' ||
      c == '\'' || c == '|' || c == '!' || c == 'I')
    return 0.28;
  if (c == 'f' || c == 't' || c == 'r' || c == '(' || c == ')' || c == '-' || c == '/') return 0.38;
  if (c == 'm' || c == 'w' || c == 'M' || c == 'W' || c == '@' || c == '%') return 0.88;
  if (c >= 'A' && c <= 'Z') return 0.68;
  if (c >= '0' && c <= '9') return 0.64;
  return 0.56;
}

}  // namespace

double ApproximateMetrics::width(const Font& font, std::string_view text) const {
  double ems = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = utf8CharSize(text, i);
    ems += charEm(text.substr(i, n));
    i += n;
  }
  return ems * font.size * kUnitsPerPoint * (font.bold ? 1.08 : 1.0);
}

double ApproximateMetrics::lineHeight(const Font& font) const {
  return font.size * kUnitsPerPoint * 1.17;
}

const TextMetrics& approximateMetrics() {
  static const ApproximateMetrics m;
  return m;
}

namespace {

void wrapParagraph(std::string_view para, double width, const Font& font, const TextMetrics& m,
                   std::vector<std::string>& out) {
  std::string line;
  std::size_t i = 0;
  auto flush = [&] {
    out.push_back(line);
    line.clear();
  };
  while (i < para.size()) {
    const std::size_t wordEnd = std::min(para.find(' ', i), para.size());
    std::string_view word = para.substr(i, wordEnd - i);
    const std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
    if (m.width(font, candidate) <= width || (line.empty() && word.empty())) {
      line = candidate;
    } else if (!line.empty() && m.width(font, word) <= width) {
      flush();
      line = std::string(word);
    } else {
      // A word wider than the line: cut it character by character.
      if (!line.empty()) flush();
      std::string piece;
      for (std::size_t k = 0; k < word.size();) {
        const std::size_t n = utf8CharSize(word, k);
        const std::string next = piece + std::string(word.substr(k, n));
        if (!piece.empty() && m.width(font, next) > width) {
          out.push_back(piece);
          piece = std::string(word.substr(k, n));
        } else {
          piece = next;
        }
        k += n;
      }
      line = piece;
    }
    i = wordEnd + 1;
  }
  out.push_back(line);
}

}  // namespace

std::vector<std::string> wrapText(std::string_view text, double width, const Font& font,
                                  const TextMetrics& metrics) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find_first_of("\r\n", start);
    const std::string_view para = text.substr(start, end == std::string_view::npos ? text.npos : end - start);
    wrapParagraph(para, width, font, metrics, out);
    if (end == std::string_view::npos) break;
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    if (start >= text.size()) break;
  }
  return out;
}

}  // namespace lumenar::report
