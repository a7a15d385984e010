// Purchases: enter, import an NF-e XML, cancel, re-activate; the stock recount.
#include "tests/app/shop_walk_screens.h"

namespace lumenar::app::walk {

std::vector<ActionImpl> purchaseActions() { return {}; }

}  // namespace lumenar::app::walk
