/*
 * Supplies an empty action list, so this group adds nothing to the walk.
 */
#include "tests/app/shop_walk_screens.h"

namespace lumenar::app::walk {

std::vector<ActionImpl> otherActions() { return {}; }

}  // namespace lumenar::app::walk
