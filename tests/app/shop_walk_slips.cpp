// Bank slips, remittances and returns; the invoice register.
#include "tests/app/shop_walk_screens.h"

namespace lumenar::app::walk {

std::vector<ActionImpl> slipActions() { return {}; }

}  // namespace lumenar::app::walk
