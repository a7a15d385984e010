#include "platform/report/text_fit.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/base/codepage.h"

namespace lumenar::report {
namespace {

// Edges closer than this touch: a cell's neighbour starts where it ends.
constexpr double kTouch = 0.5;
// What a grown text keeps from what stands beside it: half a narrow letter,
// so two texts never read as one.
constexpr double kGap = 2;

// Room a text may take on its line: [left, right].
struct Room {
  double left, right;
};

// Where a text's letters stand across: a text its element holds keeps to
// the part its alignment gives it (the rest of its element is free paper);
// one wider than its element takes the whole element until it is fitted.
std::pair<double, double> lettersOf(const TextItem& o, const TextMetrics& metrics) {
  const double w = metrics.width(*o.font, o.text);
  if (w > o.rect.w) return {o.rect.x, o.rect.right()};
  const double from = o.align == HAlign::Right    ? o.rect.right() - w
                      : o.align == HAlign::Center ? o.rect.x + (o.rect.w - w) / 2
                                                  : o.rect.x;
  return {from, from + w};
}

// What stands beside t on its line narrows its room; what holds it (a box
// around it, the band) bounds it. Texts of its own element (its background,
// its borders) do neither.
Room roomOf(const std::vector<PageItem>& items, std::size_t first, std::size_t count, std::size_t self,
            const TextItem& t, double left, double right, const TextMetrics& metrics) {
  Room room{left, right};
  const double top = t.rect.y + kTouch, bottom = t.rect.bottom() - kTouch;
  const auto beside = [&](double from, double to) {
    if (to <= t.rect.x + kTouch)
      room.left = std::max(room.left, to + kGap);
    else if (from >= t.rect.right() - kTouch)
      room.right = std::min(room.right, from - kGap);
  };
  for (std::size_t i = first; i < first + count; ++i) {
    if (i == self || items[i].element == items[self].element) continue;
    const Primitive& shape = items[i].shape;
    if (const auto* o = std::get_if<TextItem>(&shape)) {
      if (o->text.find_first_not_of(' ') != std::string::npos && o->rect.y < bottom && o->rect.bottom() > top) {
        const auto [from, to] = o->rotation == 0 ? lettersOf(*o, metrics) : std::pair{o->rect.x, o->rect.right()};
        beside(from, to);
      }
    } else if (const auto* b = std::get_if<BoxItem>(&shape)) {
      if (b->rect.y >= bottom || b->rect.bottom() <= top) continue;
      const bool holds = b->rect.x <= t.rect.x + kTouch && b->rect.right() >= t.rect.right() - kTouch;
      if (holds) {
        room.left = std::max(room.left, b->rect.x + b->penWidth);
        room.right = std::min(room.right, b->rect.right() - b->penWidth);
      } else {
        beside(b->rect.x, b->rect.right());
      }
    } else if (const auto* l = std::get_if<LineItem>(&shape)) {
      const bool upright = std::abs(l->x1 - l->x2) < kTouch;
      if (upright && std::min(l->y1, l->y2) < bottom && std::max(l->y1, l->y2) > top)
        beside(l->x1 - l->width / 2, l->x1 + l->width / 2);
    } else if (const auto* p = std::get_if<ImageItem>(&shape)) {
      if (p->rect.y < bottom && p->rect.bottom() > top) beside(p->rect.x, p->rect.right());
    }
  }
  room.left = std::min(room.left, t.rect.x);
  room.right = std::max(room.right, t.rect.right());
  return room;
}

// The text's rect grown to need within room, as its alignment grows it (a
// text aligned left keeps its start, one aligned right its end, a centred
// one its centre) as far as the room allows.
Rect grown(const TextItem& t, double need, const Room& room) {
  const double wanted = t.align == HAlign::Right    ? t.rect.right() - need
                        : t.align == HAlign::Center ? t.rect.x + (t.rect.w - need) / 2
                                                    : t.rect.x;
  return {std::clamp(wanted, room.left, room.right - need), t.rect.y, need, t.rect.h};
}

// The smallest a text is set to fit its room: below it, letters read as
// another size of print.
constexpr double kSmallestScale = 0.85;

// t's font made small enough for its words to fit width, down to
// kSmallestScale of its size in tenths of a point; t's own font when none
// is.
FontRef smallerToFit(const TextItem& t, double width, PageTable& table, const TextMetrics& metrics) {
  Font f = *t.font;
  const double smallest = f.size * kSmallestScale;
  for (f.size = std::floor(f.size * width / metrics.width(*t.font, t.text) * 10) / 10; f.size >= smallest;
       f.size -= 0.1)
    if (metrics.width(f, t.text) <= width) return table.font(f);
  return t.font;
}

}  // namespace

bool isFigure(std::string_view text) {
  return text.find_first_of("0123456789") != std::string_view::npos &&
         text.find_first_not_of("0123456789.,-+/:%$R ") == std::string_view::npos;
}

double widestLine(const Font& font, std::size_t characters) {
  // No glyph of the report fonts is wider than an em and a quarter.
  return static_cast<double>(characters) * font.size * kUnitsPerPoint * 1.25;
}

std::string shortened(std::string_view text, double width, const Font& font, const TextMetrics& metrics) {
  static constexpr std::string_view kMore = "…";
  std::size_t fits = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t next = at + utf8CharSize(text, at);
    if (metrics.width(font, std::string(text.substr(0, next)) + std::string(kMore)) > width) break;
    fits = at = next;
  }
  while (fits > 0 && text[fits - 1] == ' ') --fits;
  return std::string(text.substr(0, fits)) + std::string(kMore);
}

void fitTexts(std::vector<PageItem>& items, std::size_t first, std::size_t count, double left, double right,
              PageTable& table, const TextMetrics& metrics) {
  for (std::size_t i = first; i < first + count; ++i) {
    auto* t = std::get_if<TextItem>(&items[i].shape);
    if (!t || t->text.empty() || t->rotation != 0) continue;
    if (widestLine(*t->font, utf8Length(t->text)) <= t->rect.w) continue;
    const double need = metrics.width(*t->font, t->text);
    if (need <= t->rect.w) continue;
    const Room room = roomOf(items, first, count, i, *t, left, right, metrics);
    if (need <= room.right - room.left) {
      t->rect = grown(*t, need, room);
      continue;
    }
    // A little too wide for all the room: the same words a little smaller,
    // whole (a date two letters' width over its column stays a date).
    if (const FontRef smaller = smallerToFit(*t, room.right - room.left, table, metrics); &*smaller != &*t->font) {
      t->font = smaller;
      t->rect = grown(*t, metrics.width(*t->font, t->text), room);
      continue;
    }
    // No room fits it: the words that fit all the room, said to be cut.
    t->rect = {room.left, t->rect.y, room.right - room.left, t->rect.h};
    if (isFigure(t->text)) {
      const double sign = std::max(metrics.width(*t->font, "#"), 0.01);
      t->text.assign(static_cast<std::size_t>(std::max(1.0, t->rect.w / sign)), '#');
      while (t->text.size() > 1 && metrics.width(*t->font, t->text) > t->rect.w) t->text.pop_back();
    } else {
      t->text = shortened(t->text, t->rect.w, *t->font, metrics);
    }
  }
}

}  // namespace lumenar::report
