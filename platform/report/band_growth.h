#pragma once
// Blocks of a band that print taller than their element (a memo's lines, a
// text wrapped to fit its room) push what lies below them down, so no block
// prints over the next one: a receipt's list of titles takes its
// observations and its signature line down with it, a wrapped title its
// column captions. A box or rule that reaches across a grown block stretches
// with it (a frame round the whole receipt), and the band grows by what its
// lowest block grew.
#include <cstddef>
#include <vector>

#include "platform/report/page_model.h"

namespace lumenar::report {

class BandGrowth {
 public:
  // A new band print of `items` items.
  void reset(std::size_t items);
  // The block of an element [top, bottom] in the band printed `by` taller;
  // its own items (indexes among the band's) already stand where the block
  // puts them, and go down only with what grew above it.
  void add(double top, double bottom, double by, const std::vector<std::size_t>& own);
  bool any() const { return !growths_.empty(); }
  // Moves the band's items (items[first + k]) below each grown block down;
  // stretches(k): whether item k is a box or rule that stretches with its
  // band. Returns what the band's height grows by.
  template <class Stretches>
  double apply(std::vector<PageItem>& items, std::size_t first, std::size_t count, double height,
               const Stretches& stretches) {
    settle();
    for (std::size_t k = 0; k < count; ++k) moveItem(items[first + k].shape, k, stretches(k));
    return shiftAt(height);
  }

 private:
  struct Growth {
    double top, bottom, by;
    double self = 0;  // how far the block itself went down, with what grew above it
  };
  void settle();
  // How far a point at y of the band goes down: as far as the block above it
  // that went furthest.
  double shiftAt(double y) const;
  // Whether a grown block lies wholly within [top, bottom]: a frame or rule
  // round it stretches with it, whether or not it stretches with its band.
  bool holdsGrowth(double top, double bottom) const;
  void moveItem(Primitive& shape, std::size_t k, bool stretches) const;

  std::vector<Growth> growths_;
  std::vector<int> owner_;  // by item: the growth whose block it belongs to, or -1
};

}  // namespace lumenar::report
