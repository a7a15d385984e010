// Every report layout of the program filled as a busy shop fills it, saved
// the ways the preview's "Salvar" offers without a graphics library: each
// line of a page is a line of the saved text, holding every text of that line
// whole and nothing else, whatever the layout's row spacing and however close
// its columns stand.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/report/export.h"
#include "platform/report/layout_json.h"
#include "platform/report/preview/preview.h"
#include "tests/reports/filled_layout.h"
#include "tests/reports/layout_files.h"
#include "tests/support/read_file.h"
#include "tests/support/scratch_root.h"

namespace lumenar::report {
namespace {

namespace fs = std::filesystem;

// Runs of blanks read as one; none at the ends.
std::string squeezed(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

struct Shown {
  double top = 0;
  double bottom = 0;
  std::string text;
  bool following = false;  // a later line of a value wrapped to fit
};

// The lines a page shows: texts whose glyphs overlap by more than half the
// smaller one's height stand on one line; a later line of a wrapped value,
// spaced by its own font, stands on it only if its middle is that close too.
std::vector<std::vector<std::string>> pageLines(const Page& page) {
  std::vector<Shown> texts;
  for (const PageItem& item : PageItems(page)) {
    const auto* t = std::get_if<TextItem>(&item.shape);
    if (!t || t->rotation != 0 || squeezed(t->text).empty() || t->rect.x >= page.width) continue;
    const double h = std::min(t->rect.h, t->font->size * kUnitsPerPoint * 1.17);
    const double top = t->valign == VAlign::Top      ? t->rect.y
                       : t->valign == VAlign::Bottom ? t->rect.bottom() - h
                                                     : t->rect.y + (t->rect.h - h) / 2;
    if (top + h / 2 < 0 || top + h / 2 >= page.height) continue;
    texts.push_back({top, top + h, squeezed(t->text), t->part == TextPart::Following});
  }
  std::stable_sort(texts.begin(), texts.end(),
                   [](const Shown& a, const Shown& b) { return a.top + a.bottom < b.top + b.bottom; });
  std::vector<std::vector<std::string>> lines;
  const Shown* anchor = nullptr;
  for (const Shown& t : texts) {
    const double overlap = std::min(t.bottom, anchor ? anchor->bottom : 0) - std::max(t.top, anchor ? anchor->top : 0);
    const double half = std::min(t.bottom - t.top, anchor ? anchor->bottom - anchor->top : 0) / 2;
    const double apart = anchor ? std::abs((t.top + t.bottom) - (anchor->top + anchor->bottom)) / 2 : 0;
    if (!anchor || overlap <= half || (t.following && apart > half)) {
      lines.emplace_back();
      anchor = &t;
    }
    lines.back().push_back(t.text);
  }
  return lines;
}

// What the saved line lacks of the page's line, or holds beyond it; empty
// when it holds each text whole and nothing else.
std::string difference(std::vector<std::string> shown, const std::string& saved) {
  std::sort(shown.begin(), shown.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  std::string rest = " " + squeezed(saved) + " ";
  std::string missing;
  for (const std::string& t : shown) {
    const std::size_t at = rest.find(t);
    if (at == std::string::npos)
      missing += " [" + t + "]";
    else
      rest.replace(at, t.size(), " ");
  }
  rest = squeezed(rest);
  if (!rest.empty() && rest != " ") missing += " extra [" + rest.substr(rest.front() == ' ') + "]";
  return missing;
}

std::vector<std::string> split(const std::string& text, char at) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, at);) out.push_back(part);
  return out;
}

// The faults of one saved text against its pages.
std::vector<std::string> textFaults(const PageModel& m, const std::string& text) {
  std::vector<std::string> faults;
  const std::vector<std::string> pages = split(text, '\f');
  if (static_cast<int>(pages.size()) != m.pageCount()) return {"pages " + std::to_string(pages.size())};
  for (int p = 0; p < m.pageCount(); ++p) {
    std::vector<std::string> saved;
    for (const std::string& line : split(pages[static_cast<std::size_t>(p)], '\n'))
      if (!squeezed(line).empty()) saved.push_back(line);
    const auto shown = pageLines(m.pages[static_cast<std::size_t>(p)]);
    for (std::size_t i = 0; i < std::max(shown.size(), saved.size()); ++i) {
      const std::string diff = i >= shown.size()   ? " extra line [" + saved[i] + "]"
                               : i >= saved.size() ? " line lost [" + shown[i].front() + "]"
                                                   : difference(shown[i], saved[i]);
      if (!diff.empty()) faults.push_back("page " + std::to_string(p + 1) + " line " + std::to_string(i + 1) + diff);
    }
  }
  return faults;
}

// The texts of each page's header and footer the spreadsheet lacks: a row
// prints under the header of its page (the next client's name), and the
// footer's totals are rows too. A header text that only counts pages may
// be left out where the header repeats.
std::vector<std::string> csvFaults(const PageModel& m, const std::string& csv) {
  std::vector<std::string> faults;
  for (int p = 0; p < m.pageCount(); ++p)
    for (const PageItem& item : m.itemsOf(p)) {
      const auto* t = std::get_if<TextItem>(&item.shape);
      if (!t || item.bandPrint < 0 || t->part == TextPart::Following || squeezed(t->value()).empty() ||
          t->value().find('"') != std::string::npos || m.pageCounters.contains(item.element))
        continue;
      // The spreadsheet holds each value whole, shortened or wrapped on the page.
      const BandKind kind = m.bands[static_cast<std::size_t>(item.bandPrint)].kind;
      if ((kind == BandKind::PageHeader || kind == BandKind::PageFooter) && csv.find(t->value()) == std::string::npos)
        faults.push_back("page " + std::to_string(p + 1) + " [" + t->value() + "]");
    }
  return faults;
}

using Check = std::vector<std::string> (*)(const PageModel&, const std::string&);

// Saves every layout, filled, through the preview as the file named, and
// gives each layout's first fault with how many it has; counts the layouts
// that ran to a second page.
std::string savedFaults(const std::string& name, Check check, int& twoPages) {
  const fs::path dir = lumenar::test::scratchRoot() / "saved-layouts";
  fs::create_directories(dir);
  const std::vector<fs::path> files = test::layoutFiles();
  EXPECT_GT(files.size(), 100u);
  std::string faults;
  for (const fs::path& file : files) {
    test::FilledLayout filled(loadLayout(file));
    const PageModel m = filled.run();
    twoPages += m.pageCount() > 1;
    const fs::path saved = preview::saveReport(m, (dir / name).string());
    const std::vector<std::string> found = check(m, lumenar::test::readFile(saved));
    if (!found.empty())
      faults += file.filename().string() + ": " + found.front() + " (" + std::to_string(found.size()) + ")\n";
  }
  fs::remove_all(dir);
  return faults;
}

TEST(SavedLayouts, EveryLineOfEveryPageIsALineOfTheSavedText) {
  int twoPages = 0;
  EXPECT_EQ(savedFaults("relatorio.txt", textFaults, twoPages), "");
  EXPECT_GT(twoPages, static_cast<int>(test::layoutFiles().size()) / 2) << "most layouts run to a second page";
}

TEST(SavedLayouts, TheSpreadsheetHoldsEveryPagesHeaderAndFooter) {
  int twoPages = 0;
  EXPECT_EQ(savedFaults("relatorio.csv", csvFaults, twoPages), "");
}

}  // namespace
}  // namespace lumenar::report
