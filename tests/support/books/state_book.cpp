#include "tests/support/books/state_book.h"

#include "tests/support/shop_invariants.h"

namespace lumenar::test {

std::vector<InvariantCheck> stateBookChecks() { return {}; }

}  // namespace lumenar::test
