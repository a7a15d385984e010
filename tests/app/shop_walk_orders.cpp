// A sale's life after the counter: confirmation, payment condition, cancelling, deliveries, service orders, imports.
#include "tests/app/shop_walk_screens.h"

namespace lumenar::app::walk {

std::vector<ActionImpl> orderActions() { return {}; }

}  // namespace lumenar::app::walk
