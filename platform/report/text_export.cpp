#include "platform/base/codepage.h"
#include "platform/report/export.h"

#include <cmath>

namespace lumenar::report {

namespace {

using Row = std::vector<std::string>;  // one UTF-8 character per cell

void write(std::vector<Row>& grid, int row, int col, std::string_view text) {
  col = std::max(col, 0);
  if (row < 0) return;
  if (grid.size() <= static_cast<std::size_t>(row)) grid.resize(static_cast<std::size_t>(row) + 1);
  Row& r = grid[static_cast<std::size_t>(row)];
  for (std::size_t i = 0; i < text.size(); ++col) {
    const std::size_t n = utf8CharSize(text, i);
    if (r.size() <= static_cast<std::size_t>(col)) r.resize(static_cast<std::size_t>(col) + 1, " ");
    r[static_cast<std::size_t>(col)] = std::string(text.substr(i, n));
    i += n;
  }
}

int column(const TextItem& t, const TextGrid& g) {
  const auto len = static_cast<double>(utf8Length(t.text));
  switch (t.align) {
    case HAlign::Right: return static_cast<int>(std::lround(t.rect.right() / g.charWidth - len));
    case HAlign::Center: return static_cast<int>(std::lround((t.rect.x + t.rect.w / 2) / g.charWidth - len / 2));
    default: return static_cast<int>(std::lround(t.rect.x / g.charWidth));
  }
}

int row(const TextItem& t, const TextGrid& g) {
  const double textHeight = std::min(t.rect.h, t.font.size * kUnitsPerPoint * 1.17);
  double top = t.rect.y;
  if (t.valign == VAlign::Middle) top += (t.rect.h - textHeight) / 2;
  if (t.valign == VAlign::Bottom) top = t.rect.bottom() - textHeight;
  return static_cast<int>(std::floor((top + textHeight / 2) / g.lineHeight));
}

}  // namespace

std::string toPlainText(const PageModel& model, const TextGrid& g) {
  std::string out;
  for (const Page& page : model.pages) {
    std::vector<Row> grid;
    for (const PageItem& item : page.items) {
      if (const auto* t = std::get_if<TextItem>(&item.shape)) {
        if (t->rotation == 0) write(grid, row(*t, g), column(*t, g), t->text);
      } else if (const auto* l = std::get_if<LineItem>(&item.shape); l && g.drawLines && l->y1 == l->y2) {
        const int from = static_cast<int>(std::lround(std::min(l->x1, l->x2) / g.charWidth));
        const int to = static_cast<int>(std::lround(std::max(l->x1, l->x2) / g.charWidth));
        write(grid, static_cast<int>(std::floor(l->y1 / g.lineHeight)), from,
              std::string(static_cast<std::size_t>(std::max(to - from, 0)), '-'));
      }
    }
    while (!grid.empty()) {
      Row& last = grid.back();
      while (!last.empty() && last.back() == " ") last.pop_back();
      if (!last.empty()) break;
      grid.pop_back();
    }
    for (Row& r : grid) {
      while (!r.empty() && r.back() == " ") r.pop_back();
      for (const std::string& c : r) out += c;
      out += '\n';
    }
    out += '\f';
  }
  return out;
}

}  // namespace lumenar::report
