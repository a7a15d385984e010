#include "tests/support/books/payoff_book.h"

#include "tests/support/shop_invariants.h"

namespace lumenar::test {

std::vector<InvariantCheck> payoffBookChecks() { return {}; }

}  // namespace lumenar::test
