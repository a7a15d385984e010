/*
 * Keeps the grown blocks of one band print and shifts the band's items to make room for them.
 * Blocks are recorded with add after a reset; apply then settles how far each block itself sinks,
 * moves the items one by one and returns the shift at the band's foot. Shifts are read from the
 * planned positions, so settling must come before the first item moves.
 */
#include "platform/report/band_growth.h"

#include <algorithm>
#include <numeric>

namespace lumenar::report {
namespace {

// Edges closer than this touch: an element that starts where a block ends
// lies below it.
constexpr double kTouch = 0.5;

}  // namespace

void BandGrowth::reset(std::size_t items) {
  growths_.clear();
  owner_.assign(items, -1);
}

void BandGrowth::add(double top, double bottom, double by, const std::vector<std::size_t>& own) {
  const int index = static_cast<int>(growths_.size());
  growths_.push_back({top, bottom, by});
  for (std::size_t k : own) {
    if (k >= owner_.size()) owner_.resize(k + 1, -1);
    owner_[k] = index;
  }
}

void BandGrowth::settle() {
  // Top down: a block goes down as far as the blocks above it pushed it.
  std::vector<std::size_t> order(growths_.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return growths_[a].top < growths_[b].top; });
  // Blocks at 0 to 10 grown by 5 and 10 to 20 grown by 3 settle at 0 and 5, so a point at 20 sinks
  // by 8.
  for (Growth& g : growths_) g.self = 0;
  for (std::size_t i : order) growths_[i].self = shiftAt(growths_[i].top);
}

bool BandGrowth::holdsGrowth(double top, double bottom) const {
  for (const Growth& g : growths_)
    if (g.top >= top - kTouch && g.bottom <= bottom + kTouch) return true;
  return false;
}

double BandGrowth::shiftAt(double y) const {
  double shift = 0;
  // The largest shift counts, not the sum: blocks side by side push only once.
  for (const Growth& g : growths_)
    if (g.bottom <= y + kTouch) shift = std::max(shift, g.self + g.by);
  return shift;
}

void BandGrowth::moveItem(Primitive& shape, std::size_t k, bool stretches) const {
  const int owner = k < owner_.size() ? owner_[k] : -1;
  if (auto* t = std::get_if<TextItem>(&shape)) {
    // An owned line already stands below its block's earlier lines; shiftAt could count its own
    // block's growth a second time.
    t->rect.y += owner >= 0 ? growths_[static_cast<std::size_t>(owner)].self : shiftAt(t->rect.y);
  } else if (auto* i = std::get_if<ImageItem>(&shape)) {
    i->rect.y += owner >= 0 ? growths_[static_cast<std::size_t>(owner)].self : shiftAt(i->rect.y);
  } else if (auto* l = std::get_if<LineItem>(&shape)) {
    if (owner >= 0 || !(stretches || holdsGrowth(std::min(l->y1, l->y2), std::max(l->y1, l->y2)))) {
      const double dy = owner >= 0 ? growths_[static_cast<std::size_t>(owner)].self : shiftAt(std::min(l->y1, l->y2));
      l->y1 += dy;
      l->y2 += dy;
    } else {
      const double d1 = shiftAt(l->y1), d2 = shiftAt(l->y2);
      l->y1 += d1;
      l->y2 += d2;
    }
  } else if (auto* b = std::get_if<BoxItem>(&shape)) {
    if (owner >= 0 || !(stretches || holdsGrowth(b->rect.y, b->rect.bottom()))) {
      b->rect.y += owner >= 0 ? growths_[static_cast<std::size_t>(owner)].self : shiftAt(b->rect.y);
    } else {
      // Both shifts are taken before y changes, as the bottom edge depends on it.
      const double top = shiftAt(b->rect.y), bottom = shiftAt(b->rect.bottom());
      b->rect.y += top;
      b->rect.h += bottom - top;
    }
  }
}

}  // namespace lumenar::report
