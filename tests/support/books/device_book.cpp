#include "tests/support/books/device_book.h"

#include "tests/support/shop_invariants.h"

namespace lumenar::test {

std::vector<InvariantCheck> deviceBookChecks() { return {}; }

}  // namespace lumenar::test
