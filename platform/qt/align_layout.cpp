/*
 * Works out where items go in two stages. Docked items come first: docked() gathers and sorts one
 * alignment at a time, and alignLayout cuts each strip off a shrinking client rectangle, so the
 * order of the loops decides who gets the corners. Undocked items then keep their designed place,
 * and those that stretch ask blocked() whether they may grow.
 */
#include "platform/qt/align_layout.h"

#include <algorithm>

namespace lumenar::qt {
namespace {

using forms::Align;
using forms::Bounds;

int right(const Bounds& b) { return b.left + b.width; }
int bottom(const Bounds& b) { return b.top + b.height; }

// The docked items of one kind, in the order they take their edge.
std::vector<LayoutItem*> docked(std::vector<LayoutItem>& items, Align align) {
  std::vector<LayoutItem*> out;
  for (LayoutItem& i : items)
    if (i.align == align) out.push_back(&i);
  // Smaller keys are placed first. Bottom and right edges are negated so the outermost leads:
  // designed bottoms 100 and 80 give -100 and -80.
  auto key = [align](const LayoutItem* i) {
    switch (align) {
      case Align::Top:
        return i->designed.top;
      case Align::Bottom:
        return -bottom(i->designed);
      case Align::Left:
        return i->designed.left;
      default:
        return -right(i->designed);
    }
  };
  // Stable, so equal keys keep creation order.
  std::stable_sort(out.begin(), out.end(), [&](const LayoutItem* a, const LayoutItem* b) { return key(a) < key(b); });
  return out;
}

// Whether some free sibling lies to the right of (or below) item, overlapping it.
bool blocked(const std::vector<LayoutItem>& items, const LayoutItem& item, bool toRight) {
  const Bounds& d = item.designed;
  for (const LayoutItem& o : items) {
    if (&o == &item || o.align != Align::None) continue;
    const Bounds& b = o.designed;
    // Touching ranges do not overlap: an item spanning 0 to 50 vertically is not blocked to its
    // right by a sibling whose top is 50.
    if (toRight ? (b.left >= right(d) && b.top < bottom(d) && bottom(b) > d.top)
                : (b.top >= bottom(d) && b.left < right(d) && right(b) > d.left))
      return true;
  }
  return false;
}

}  // namespace

void alignLayout(std::vector<LayoutItem>& items, Bounds client, int growWidth, int growHeight) {
  for (LayoutItem* i : docked(items, Align::Top)) {
    i->placed = {client.left, client.top, client.width, i->designed.height};
    client.top += i->designed.height;
    client.height = std::max(0, client.height - i->designed.height);
  }
  for (LayoutItem* i : docked(items, Align::Bottom)) {
    // Shrinks first, since the new height locates the strip: with top 0 and height 100, a 20-high
    // item gets top 80.
    client.height = std::max(0, client.height - i->designed.height);
    i->placed = {client.left, client.top + client.height, client.width, i->designed.height};
  }
  for (LayoutItem* i : docked(items, Align::Left)) {
    i->placed = {client.left, client.top, i->designed.width, client.height};
    client.left += i->designed.width;
    client.width = std::max(0, client.width - i->designed.width);
  }
  for (LayoutItem* i : docked(items, Align::Right)) {
    client.width = std::max(0, client.width - i->designed.width);
    i->placed = {client.left + client.width, client.top, i->designed.width, client.height};
  }
  for (LayoutItem* i : docked(items, Align::Client)) i->placed = client;
  for (LayoutItem& i : items) {
    if (i.align != Align::None) continue;
    i.placed = i.designed;
    if (!i.stretches) continue;
    // blocked() reads designed bounds only, so growth given to one item cannot affect another.
    if (!blocked(items, i, true)) i.placed.width += std::max(0, growWidth);
    if (!blocked(items, i, false)) i.placed.height += std::max(0, growHeight);
  }
}

}  // namespace lumenar::qt
