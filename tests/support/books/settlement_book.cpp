#include "tests/support/books/settlement_book.h"

#include "tests/support/shop_invariants.h"

namespace lumenar::test {

std::vector<InvariantCheck> settlementBookChecks() { return {}; }

}  // namespace lumenar::test
