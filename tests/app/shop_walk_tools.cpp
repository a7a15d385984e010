// The maintenance tools that correct the shop's data.
#include "tests/app/shop_walk_screens.h"

namespace lumenar::app::walk {

std::vector<ActionImpl> toolActions() { return {}; }

}  // namespace lumenar::app::walk
