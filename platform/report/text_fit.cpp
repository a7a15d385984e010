#include "platform/report/text_fit.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "platform/base/codepage.h"

namespace lumenar::report {
namespace {

// Edges closer than this touch: a cell's neighbour starts where it ends.
constexpr double kTouch = 0.5;
// What a grown text keeps from what stands beside it: half a narrow letter,
// so two texts never read as one.
constexpr double kGap = 2;
// The smallest a text is set to fit its room: below it, letters read as
// another size of print.
constexpr double kSmallestScale = 0.85;

// Room a text may take on its line: [left, right].
struct Room {
  double left, right;
  double width() const { return right - left; }
};

// The band's texts measured through the run's widths, for the routines
// that take plain metrics (wrapping).
class CachedMetrics : public TextMetrics {
 public:
  explicit CachedMetrics(TextWidths& widths) : widths_(widths) {}
  double width(const Font& font, std::string_view text) const override { return widths_.of(font, text); }
  double lineHeight(const Font& font) const override { return widths_.lineHeight(font); }

 private:
  TextWidths& widths_;
};

// Where a text's letters stand across: a text its element holds keeps to
// the part its alignment gives it (the rest of its element is free paper);
// one wider than its element takes the whole element until it is fitted; a
// wrapped one, the width of its widest line (its first line's rect).
std::pair<double, double> lettersOf(const TextItem& o, TextWidths& widths) {
  if (o.part == TextPart::First) return {o.rect.x, o.rect.right()};
  const double w = widths.of(*o.font, o.text);
  if (w > o.rect.w) return {o.rect.x, o.rect.right()};
  const double from = o.align == HAlign::Right    ? o.rect.right() - w
                      : o.align == HAlign::Center ? o.rect.x + (o.rect.w - w) / 2
                                                  : o.rect.x;
  return {from, from + w};
}

// What stands beside t on its line narrows its room; what holds it (a box
// around it, the band) bounds it. Texts of its own element (its background,
// its borders) do neither. The band's items are items[first, end): its own
// and the lines texts before t were wrapped to.
Room roomOf(const std::vector<PageItem>& items, std::size_t first, std::size_t end, std::size_t self,
            const TextItem& t, const FitBand& band, TextWidths& widths) {
  Room room{band.left, band.right};
  const double top = t.rect.y + kTouch, bottom = t.rect.bottom() - kTouch;
  const auto beside = [&](double from, double to) {
    if (to <= t.rect.x + kTouch)
      room.left = std::max(room.left, to + kGap);
    else if (from >= t.rect.right() - kTouch)
      room.right = std::min(room.right, from - kGap);
  };
  for (std::size_t i = first; i < end; ++i) {
    if (i == self || items[i].element == items[self].element) continue;
    const Primitive& shape = items[i].shape;
    if (const auto* o = std::get_if<TextItem>(&shape)) {
      if (o->rect.y < bottom && o->rect.bottom() > top && o->text.find_first_not_of(' ') != std::string::npos) {
        const auto [from, to] = o->rotation == 0 ? lettersOf(*o, widths) : std::pair{o->rect.x, o->rect.right()};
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

// t's font made small enough for its words to fit width, down to
// kSmallestScale of its size, in tenths of a point: the largest size that
// fits, found from the size the width suggests (nearly always the one) by
// bisection; t's own font when none fits.
FontRef smallerToFit(const TextItem& t, double need, double width, PageTable& table, TextWidths& widths) {
  const Font& base = *t.font;
  const auto at = [&](int tenths) {
    Font f = base;
    f.size = tenths / 10.0;
    return table.font(f);
  };
  const auto fits = [&](int tenths) { return widths.of(*at(tenths), t.text) <= width; };
  const int smallest = static_cast<int>(std::ceil(base.size * kSmallestScale * 10 - 1e-6));
  int high = std::min(static_cast<int>(std::floor(base.size * width / need * 10)),
                      static_cast<int>(std::lround(base.size * 10)) - 1);
  if (high < smallest) return t.font;
  if (fits(high)) return at(high);
  if (!fits(smallest)) return t.font;
  int low = smallest;  // fits; high does not
  while (high - low > 1) {
    const int middle = (low + high) / 2;
    (fits(middle) ? low : high) = middle;
  }
  return at(low);
}

double topOf(const Primitive& p) {
  if (const auto* t = std::get_if<TextItem>(&p)) return t->rect.y;
  if (const auto* l = std::get_if<LineItem>(&p)) return std::min(l->y1, l->y2);
  if (const auto* b = std::get_if<BoxItem>(&p)) return b->rect.y;
  return std::get<ImageItem>(p).rect.y;
}

// Across, what an item takes: [left, right].
std::pair<double, double> acrossOf(const Primitive& p) {
  if (const auto* t = std::get_if<TextItem>(&p)) return {t->rect.x, t->rect.right()};
  if (const auto* l = std::get_if<LineItem>(&p)) return std::minmax(l->x1, l->x2);
  if (const auto* b = std::get_if<BoxItem>(&p)) return {b->rect.x, b->rect.right()};
  const Rect& r = std::get<ImageItem>(p).rect;
  return {r.x, r.right()};
}

// How far down from its top t's lines may go without reaching another
// element below it across [left, right] (or the inside of a box that holds
// it, or the band's bottom).
double roomBelow(const std::vector<PageItem>& items, std::size_t first, std::size_t self, const TextItem& t,
                 double left, double right, const FitBand& band) {
  double floor = band.height;
  for (std::size_t i = first; i < items.size(); ++i) {
    if (i == self || items[i].element == items[self].element) continue;
    const Primitive& shape = items[i].shape;
    const auto [from, to] = acrossOf(shape);
    if (to <= left + kTouch || from >= right - kTouch) continue;
    const double top = topOf(shape);
    if (top >= t.rect.bottom() - kTouch) {
      floor = std::min(floor, top);
    } else if (const auto* b = std::get_if<BoxItem>(&shape); b && b->rect.bottom() > t.rect.bottom()) {
      floor = std::min(floor, b->rect.bottom() - b->penWidth);  // a box round it
    }
  }
  return floor - t.rect.y;
}

// The text's words, each no wider than width: the lines it wraps to, or none
// when a word would have to be cut.
std::vector<std::string> wrappedWords(const TextItem& t, double width, TextWidths& widths) {
  for (std::size_t at = 0; at < t.text.size();) {
    const std::size_t end = std::min(t.text.find(' ', at), t.text.size());
    if (widths.of(*t.font, std::string_view(t.text).substr(at, end - at)) > width) return {};
    at = end + 1;
  }
  std::vector<std::string> lines = wrapText(t.text, width, *t.font, CachedMetrics(widths));
  while (lines.size() > 1 && lines.back().find_first_not_of(' ') == std::string::npos) lines.pop_back();
  return lines.size() > 1 ? lines : std::vector<std::string>{};
}

// Whether the band may grow for a block of this element: a label sheet's
// labels and a page footer never do, a listing's rows only for a block as
// wide as half the band (a document's name or key, not a column).
bool mayGrow(const FitBand& band, const TextItem& t) {
  switch (band.grows) {
    case FitBand::Grows::Never:
      return false;
    case FitBand::Grows::WideBlocks:
      return t.rect.w >= (band.right - band.left) / 2;
    case FitBand::Grows::Always:
      return true;
  }
  return false;
}

// t wrapped at its blanks into the room its band has below it, or grows to
// where it may: true when it went so, the lines after its first at the end
// of items.
bool wrapInRoom(std::vector<PageItem>& items, std::size_t first, std::size_t self, const Room& room,
                const FitBand& band, TextWidths& widths, BandGrowth& growth) {
  auto* t = std::get_if<TextItem>(&items[self].shape);
  const std::vector<std::string> lines = wrappedWords(*t, room.width(), widths);
  if (lines.empty()) return false;
  double widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, widths.of(*t->font, line));
  const Rect area = grown(*t, widest, room);
  // Lines a row of the layout apart (its element's height) when that is
  // more than a line of the font: they stand where the band's rows stand.
  const double lineHeight = std::max(widths.lineHeight(*t->font), t->rect.h);
  const double block = static_cast<double>(lines.size()) * lineHeight;
  const double below = roomBelow(items, first, self, *t, area.x, area.right(), band);
  const double space = std::max(below, t->rect.h);
  const double more = block - space;
  if (more > kTouch && !mayGrow(band, *t)) return false;
  TextItem model = *t;
  model.rect = {area.x, t->rect.y, area.w, lineHeight};
  model.valign = VAlign::Top;
  model.part = TextPart::Following;
  model.whole = nullptr;
  model.text.clear();
  std::vector<std::size_t> own{self - first};
  const std::string_view element = items[self].element;
  t->whole = std::make_shared<const std::string>(std::move(t->text));
  t->part = TextPart::First;
  t->text = lines[0];
  t->rect = model.rect;
  t->valign = VAlign::Top;
  for (std::size_t k = 1; k < lines.size(); ++k) {
    TextItem line = model;
    line.text = lines[k];
    line.rect.y += static_cast<double>(k) * lineHeight;
    own.push_back(items.size() - first);
    PageItem& item = items.emplace_back();
    item.shape = std::move(line);
    item.element = element;
  }
  if (more > kTouch) growth.add(model.rect.y, model.rect.y + space, more, own);
  return true;
}

// No room holds t: the words that fit all of it, said to be cut, the value
// kept whole beside them.
void cut(TextItem& t, const Room& room, TextWidths& widths) {
  t.rect = {room.left, t.rect.y, room.width(), t.rect.h};
  auto whole = std::make_shared<const std::string>(t.text);
  if (isFigure(t.text)) {
    const double sign = std::max(widths.of(*t.font, "#"), 0.01);
    std::size_t n = static_cast<std::size_t>(std::max(1.0, t.rect.w / sign));
    while (n > 1 && widths.of(*t.font, std::string(n, '#')) > t.rect.w) --n;
    t.text.assign(n, '#');
  } else {
    t.text = shortened(t.text, t.rect.w, *t.font, CachedMetrics(widths));
  }
  t.whole = std::move(whole);
  t.part = TextPart::Cut;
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
  // The character boundaries, then the longest start that fits by bisection:
  // a start is never wider than a longer one.
  std::vector<std::size_t> ends;
  for (std::size_t at = 0; at < text.size();) ends.push_back(at += utf8CharSize(text, at));
  const auto fits = [&](std::size_t n) {
    return metrics.width(font, std::string(text.substr(0, ends[n - 1])) + std::string(kMore)) <= width;
  };
  std::size_t low = 0, high = ends.size() + 1;  // low characters fit, high do not
  while (high - low > 1) {
    const std::size_t middle = (low + high) / 2;
    (middle <= ends.size() && fits(middle) ? low : high) = middle;
  }
  std::size_t bytes = low == 0 ? 0 : ends[low - 1];
  while (bytes > 0 && text[bytes - 1] == ' ') --bytes;
  return std::string(text.substr(0, bytes)) + std::string(kMore);
}

void fitTexts(std::vector<PageItem>& items, std::size_t first, std::size_t count, const FitBand& band,
              const FitRole* roles, PageTable& table, TextWidths& widths, BandGrowth& growth) {
  for (std::size_t i = first; i < first + count; ++i) {
    auto* t = std::get_if<TextItem>(&items[i].shape);
    if (!t || t->text.empty() || t->rotation != 0) continue;
    const FitRole role = roles ? roles[i - first] : FitRole::Fit;
    if (role == FitRole::Skip) continue;
    if (widestLine(*t->font, utf8Length(t->text)) <= t->rect.w) continue;
    const double need = widths.of(*t->font, t->text);
    if (need <= t->rect.w) continue;
    const Room room = roomOf(items, first, items.size(), i, *t, band, widths);
    if (need <= room.width()) {
      t->rect = grown(*t, need, room);
      continue;
    }
    // A little too wide for all the room: the same words a little smaller,
    // whole (a date two letters' width over its column stays a date).
    if (const FontRef smaller = smallerToFit(*t, need, room.width(), table, widths); &*smaller != &*t->font) {
      t->font = smaller;
      t->rect = grown(*t, widths.of(*t->font, t->text), room);
      continue;
    }
    if (role == FitRole::Wrap && wrapInRoom(items, first, i, room, band, widths, growth)) continue;
    cut(*std::get_if<TextItem>(&items[i].shape), room, widths);
  }
}

}  // namespace lumenar::report
