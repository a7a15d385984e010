#include "platform/base/codepage.h"
#include "platform/report/export.h"

#include <algorithm>
#include <cmath>

namespace lumenar::report {

namespace {

using Row = std::vector<std::string>;  // one UTF-8 character per cell

// The page's own grid: as many lines and columns as fit on the paper. A text
// that starts off the paper (a handler's stray coordinates) is left out, so no
// item's coordinates decide how much is allocated; one that starts on it is
// written whole, as the monospace columns may be narrower than the font's.
class Grid {
 public:
  Grid(const Page& page, const TextGrid& g)
      : rows_(cells(page.height, g.lineHeight)), cols_(cells(page.width, g.charWidth)) {}

  void write(int row, int col, std::string_view text) {
    col = std::max(col, 0);
    if (row < 0 || row >= rows_ || col >= cols_) return;
    if (lines_.size() <= static_cast<std::size_t>(row)) lines_.resize(static_cast<std::size_t>(row) + 1);
    Row& r = lines_[static_cast<std::size_t>(row)];
    for (std::size_t i = 0; i < text.size(); ++col) {
      const std::size_t n = utf8CharSize(text, i);
      if (r.size() <= static_cast<std::size_t>(col)) r.resize(static_cast<std::size_t>(col) + 1, " ");
      r[static_cast<std::size_t>(col)] = std::string(text.substr(i, n));
      i += n;
    }
  }
  std::vector<Row>& lines() { return lines_; }

 private:
  static int cells(double length, double cell) {
    if (!(length > 0) || !(cell > 0)) return 0;
    return static_cast<int>(std::min(std::ceil(length / cell), 1e6));
  }
  int rows_;
  int cols_;
  std::vector<Row> lines_;
};

// An item's cell, clamped so coordinates far off the page stay far off.
int cell(double position, double size) {
  return static_cast<int>(std::clamp(std::round(position / size), -1e9, 1e9));
}

int column(const TextItem& t, const TextGrid& g) {
  const auto len = static_cast<double>(utf8Length(t.text));
  switch (t.align) {
    case HAlign::Right: return cell(t.rect.right() - len * g.charWidth, g.charWidth);
    case HAlign::Center: return cell(t.rect.x + t.rect.w / 2 - len / 2 * g.charWidth, g.charWidth);
    default: return cell(t.rect.x, g.charWidth);
  }
}

int row(const TextItem& t, const TextGrid& g) {
  const double textHeight = std::min(t.rect.h, t.font->size * kUnitsPerPoint * 1.17);
  double top = t.rect.y;
  if (t.valign == VAlign::Middle) top += (t.rect.h - textHeight) / 2;
  if (t.valign == VAlign::Bottom) top = t.rect.bottom() - textHeight;
  return static_cast<int>(std::clamp(std::floor((top + textHeight / 2) / g.lineHeight), -1e9, 1e9));
}

}  // namespace

void writePlainText(const PageModel& model, const ByteSink& out, const TextGrid& g) {
  std::string text;  // one page's
  for (const Page& page : model.pages) {
    Grid paper(page, g);
    for (const PageItem& item : PageItems(page)) {
      if (const auto* t = std::get_if<TextItem>(&item.shape)) {
        if (t->rotation == 0) paper.write(row(*t, g), column(*t, g), t->text);
      } else if (const auto* l = std::get_if<LineItem>(&item.shape); l && g.drawLines && l->y1 == l->y2) {
        const int from = std::max(cell(std::min(l->x1, l->x2), g.charWidth), 0);
        const int to = std::min(cell(std::max(l->x1, l->x2), g.charWidth), cell(page.width, g.charWidth));
        paper.write(static_cast<int>(std::clamp(std::floor(l->y1 / g.lineHeight), -1e9, 1e9)), from,
                    std::string(static_cast<std::size_t>(std::max(to - from, 0)), '-'));
      }
    }
    std::vector<Row>& grid = paper.lines();
    while (!grid.empty()) {
      Row& last = grid.back();
      while (!last.empty() && last.back() == " ") last.pop_back();
      if (!last.empty()) break;
      grid.pop_back();
    }
    text.clear();
    for (Row& r : grid) {
      while (!r.empty() && r.back() == " ") r.pop_back();
      for (const std::string& c : r) text += c;
      text += '\n';
    }
    text += '\f';
    out(text);
  }
}

std::string toPlainText(const PageModel& model, const TextGrid& g) {
  return bytesOf([&](const ByteSink& out) { writePlainText(model, out, g); });
}

}  // namespace lumenar::report
