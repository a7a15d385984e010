#include <algorithm>
#include <cmath>

#include "platform/base/codepage.h"
#include "platform/report/export.h"

namespace lumenar::report {

namespace {

// One text (or dash line) bound for the grid: where the page shows it.
struct Placed {
  double middle = 0;  // of the text's glyphs, down the page
  double height = 0;  // of the text's glyphs
  int column = 0;     // where the text starts on the grid
  std::string text;
};

// An item's cell, clamped so coordinates far off the page stay far off.
int cell(double position, double size) {
  return static_cast<int>(std::clamp(std::round(position / size), -1e9, 1e9));
}

int rowOf(double middle, const TextGrid& g) {
  return static_cast<int>(std::clamp(std::floor(middle / g.lineHeight), -1e9, 1e9));
}

int column(const TextItem& t, const TextGrid& g) {
  const auto len = static_cast<double>(utf8Length(t.text));
  switch (t.align) {
    case HAlign::Right: return cell(t.rect.right() - len * g.charWidth, g.charWidth);
    case HAlign::Center: return cell(t.rect.x + t.rect.w / 2 - len / 2 * g.charWidth, g.charWidth);
    default: return cell(t.rect.x, g.charWidth);
  }
}

Placed placed(const TextItem& t, const TextGrid& g) {
  const double height = std::min(t.rect.h, t.font->size * kUnitsPerPoint * 1.17);
  double top = t.rect.y;
  if (t.valign == VAlign::Middle) top += (t.rect.h - height) / 2;
  if (t.valign == VAlign::Bottom) top = t.rect.bottom() - height;
  return {top + height / 2, height, column(t, g), t.text};
}

// The texts of a page as the grid takes them: those that start on the paper,
// top to bottom, then left to right.
std::vector<Placed> textsOf(const Page& page, const TextGrid& g) {
  const int rows = page.height > 0 && g.lineHeight > 0 ? static_cast<int>(std::ceil(page.height / g.lineHeight)) : 0;
  const int cols = page.width > 0 && g.charWidth > 0 ? static_cast<int>(std::ceil(page.width / g.charWidth)) : 0;
  std::vector<Placed> out;
  for (const PageItem& item : PageItems(page)) {
    Placed p;
    if (const auto* t = std::get_if<TextItem>(&item.shape); t && t->rotation == 0 && !t->text.empty()) {
      p = placed(*t, g);
    } else if (const auto* l = std::get_if<LineItem>(&item.shape); l && g.drawLines && l->y1 == l->y2) {
      const int from = std::max(cell(std::min(l->x1, l->x2), g.charWidth), 0);
      const int to = std::min(cell(std::max(l->x1, l->x2), g.charWidth), cell(page.width, g.charWidth));
      if (to <= from) continue;
      p = {l->y1, 0, from, std::string(static_cast<std::size_t>(to - from), '-')};
    } else {
      continue;
    }
    const int row = rowOf(p.middle, g);
    if (row < 0 || row >= rows || p.column >= cols) continue;
    out.push_back(std::move(p));
  }
  std::stable_sort(out.begin(), out.end(), [](const Placed& a, const Placed& b) { return a.middle < b.middle; });
  return out;
}

// Texts whose glyphs share a band across the page read as one line; a dash
// line is a line of its own.
bool sameLine(const Placed& anchor, const Placed& t) {
  return std::abs(t.middle - anchor.middle) < std::min(anchor.height, t.height) / 2;
}

// Writes one line of texts, left to right: a text that would cover the one
// before it moves right, a blank apart, so every text stays whole.
std::string lineOf(std::vector<Placed>::iterator from, std::vector<Placed>::iterator to) {
  std::stable_sort(from, to, [](const Placed& a, const Placed& b) { return a.column < b.column; });
  std::string line;
  int used = 0;  // columns written so far
  for (auto t = from; t != to; ++t) {
    const int at = t == from ? std::max(t->column, 0) : std::max(t->column, used + 1);
    line.append(static_cast<std::size_t>(at - used), ' ');
    line += t->text;
    used = at + static_cast<int>(utf8Length(t->text));
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace

void writePlainText(const PageModel& model, const ByteSink& out, const TextGrid& g) {
  std::string text;  // one page's
  for (const Page& page : model.pages) {
    std::vector<Placed> texts = textsOf(page, g);
    text.clear();
    int row = -1;  // the grid row written last
    for (auto first = texts.begin(); first != texts.end();) {
      auto last = first + 1;
      while (last != texts.end() && sameLine(*first, *last)) ++last;
      // Each line of the page keeps a row of its own: one the grid would put
      // on a row already written goes to the next.
      const int at = std::max(rowOf(first->middle, g), row + 1);
      const std::string line = lineOf(first, last);
      if (!line.empty()) {
        text.append(static_cast<std::size_t>(at - row - 1), '\n');
        text += line;
        text += '\n';
        row = at;
      }
      first = last;
    }
    text += '\f';
    out(text);
  }
}

std::string toPlainText(const PageModel& model, const TextGrid& g) {
  return bytesOf([&](const ByteSink& out) { writePlainText(model, out, g); });
}

}  // namespace lumenar::report
