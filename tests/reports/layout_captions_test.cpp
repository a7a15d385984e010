// Every report layout of the program, read from its file: each fixed caption
// (a column heading, a title) and each date, printed in its page's font from
// where its alignment puts it, stays clear of the other elements of its band
// and on the page: headings never run together, dates are never overprinted.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/report/layout.h"
#include "platform/report/layout_json.h"
#include "platform/report/render/render.h"
#include "tests/reports/layout_files.h"
#include "tests/support/gui_app.h"

namespace lumenar::report {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The widest text the element prints whatever the data: its caption, or a
// whole date for a date field.
std::string widestText(const Element& e) {
  if (e.kind == ElementKind::Label && e.rotation == 0) return e.text;
  if (e.kind == ElementKind::Field && e.mask == "dd/mm/yyyy") return "30/08/2028";
  return {};
}

// Where the text prints: from its box's left edge, up to its right edge, or
// about its middle, as wide as the font makes it.
Rect printed(const Element& e, double width) {
  Rect r = e.rect;
  if (e.align == HAlign::Right)
    r.x = e.rect.right() - width;
  else if (e.align == HAlign::Center)
    r.x = e.rect.x + (e.rect.w - width) / 2;
  r.w = width;
  return r;
}

bool overlap(const Rect& a, const Rect& b) {
  constexpr double kTouch = 0.5;  // boxes that only touch do not overlap
  return a.x + kTouch < b.right() && b.x + kTouch < a.right() && a.y + kTouch < b.bottom() && b.y + kTouch < a.bottom();
}

bool printsText(const Element& e) {
  return e.kind == ElementKind::Label || e.kind == ElementKind::Field || e.kind == ElementKind::Memo ||
         e.kind == ElementKind::Sum || e.kind == ElementKind::System || e.kind == ElementKind::Barcode ||
         e.kind == ElementKind::Image;
}

TEST(LayoutCaptions, EveryCaptionAndDateStaysClearOfItsNeighbours) {
  test::ensureGuiApplication();
  const TextMetrics& metrics = render::fontMetrics();
  const std::vector<fs::path> files = test::layoutFiles();
  ASSERT_GT(files.size(), 100u);
  std::vector<std::string> faults;
  for (const fs::path& file : files) {
    Layout layout = parseLayout(read(file));
    const double pageWidth = layout.page.columnWidth();
    layout.forEachBand([&](Band& band) {
      for (const Element& e : band.elements) {
        const std::string text = widestText(e);
        if (text.empty() || text.find('\n') != std::string::npos) continue;
        const double width = metrics.width(e.font, text);
        if (width <= e.rect.w) continue;
        const Rect at = printed(e, width);
        std::string over = at.x < -0.5 || at.right() > pageWidth + 0.5 ? "the page's edge" : "";
        // Elements designed over one another (one shown in place of the other)
        // are no neighbours.
        for (const Element& other : band.elements)
          if (&other != &e && printsText(other) && !overlap(e.rect, other.rect) && overlap(at, other.rect))
            over = other.name;
        if (over.empty()) continue;
        std::ostringstream s;
        s << file.filename().string() << " " << band.name << "." << e.name << " \"" << text << "\" (" << width
          << " wide, its box " << e.rect.w << ") runs into " << over;
        faults.push_back(s.str());
      }
    });
  }
  std::string all;
  for (const std::string& f : faults) all += f + "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
}

}  // namespace
}  // namespace lumenar::report
