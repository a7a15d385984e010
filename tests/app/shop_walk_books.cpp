// The outside parties' keepers (shop_walk_engine.h): each writes its party's
// book (tests/support/books) when the walk starts and after every step.
#include "tests/app/shop_walk_engine.h"
#include "tests/app/shop_walk_fiscal.h"

namespace lumenar::app::walk {

const std::vector<BookKeeper>& bookKeepers() {
  static const std::vector<BookKeeper> list = {
      stateKeeper(),
      deviceKeeper(),
  };
  return list;
}

}  // namespace lumenar::app::walk
