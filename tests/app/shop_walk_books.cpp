// The outside parties' keepers (shop_walk_engine.h): each writes its party's
// book (tests/support/books) when the walk starts and after every step.
#include "tests/app/shop_walk_engine.h"

namespace lumenar::app::walk {

BookKeeper shelfKeeper();  // shop_walk_shelf.cpp

const std::vector<BookKeeper>& bookKeepers() {
  static const std::vector<BookKeeper> list = {
      shelfKeeper(),
  };
  return list;
}

}  // namespace lumenar::app::walk
