#include <algorithm>
#include <cmath>
#include <map>

#include "platform/report/export.h"

namespace lumenar::report {

namespace {

// A number as the report prints it: digits with "." thousands and "," decimals,
// a sign in front.
bool isNumber(std::string_view s) {
  if (!s.empty() && s.front() == '-') s.remove_prefix(1);
  bool digit = false;
  for (char c : s) {
    if (c >= '0' && c <= '9') digit = true;
    else if (c != '.' && c != ',') return false;
  }
  return digit;
}

// A spreadsheet runs a cell that starts like a formula; such text goes in as
// text, behind an apostrophe. Numbers, negative ones included, stay numbers.
bool looksLikeFormula(std::string_view s) {
  if (s.empty() || isNumber(s)) return false;
  return s.front() == '=' || s.front() == '+' || s.front() == '-' || s.front() == '@' || s.front() == '\t' ||
         s.front() == '\r';
}

std::string cell(const std::string& text) {
  const std::string s = looksLikeFormula(text) ? "'" + text : text;
  if (s.find_first_of(";\"\n\r") == std::string::npos) return s;
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

bool heading(BandKind kind) { return kind == BandKind::PageHeader || kind == BandKind::ColumnHeader; }

// What a page's header says but for its page number: a page whose header says
// something else (the next client's name) gets its headings again.
std::string headerSays(const PageModel& model, const PageItems& items) {
  std::string says;
  for (const PageItem& item : items) {
    const auto* t = std::get_if<TextItem>(&item.shape);
    if (t && item.bandPrint >= 0 && !model.pageCounters.contains(item.element) &&
        model.bands.kindOf(static_cast<std::size_t>(item.bandPrint)) == BandKind::PageHeader)
      says += t->text + '\x1f';
  }
  return says;
}

}  // namespace

void writeCsv(const PageModel& model, const ByteSink& sink) {
  // Texts of each band print, by line (rounded top) then left edge. A band
  // prints on one page and prints come in page order, so a page at a time
  // gives the prints in their order.
  sink("\xEF\xBB\xBF");
  std::string out;  // one page's lines
  std::string said;  // by the page header written last
  for (int p = 0; p < model.pageCount(); ++p) {
    const PageItems items = model.itemsOf(p);
    const std::string says = headerSays(model, items);
    const bool headings = p == 0 || says != said;
    if (headings) said = says;
    std::map<int, std::map<long, std::vector<const TextItem*>>> lines;
    // A value the page wrapped is one cell, on its first line's row.
    for (const PageItem& item : items)
      if (const auto* t = std::get_if<TextItem>(&item.shape); t && item.bandPrint >= 0 && t->part != TextPart::Following)
        lines[item.bandPrint][std::lround(t->rect.y)].push_back(t);
    out.clear();
    for (auto& [band, rows] : lines) {
      if (!headings && heading(model.bands.kindOf(static_cast<std::size_t>(band)))) continue;
      for (auto& [top, texts] : rows) {
        std::stable_sort(texts.begin(), texts.end(),
                         [](const TextItem* x, const TextItem* y) { return x->rect.x < y->rect.x; });
        for (std::size_t i = 0; i < texts.size(); ++i) {
          if (i) out += ';';
          out += cell(texts[i]->value());
        }
        out += "\r\n";
      }
    }
    if (!out.empty()) sink(out);
  }
}

std::string toCsv(const PageModel& model) {
  return bytesOf([&](const ByteSink& out) { writeCsv(model, out); });
}

}  // namespace lumenar::report
