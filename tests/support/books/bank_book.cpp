#include "tests/support/books/bank_book.h"

#include "tests/support/shop_invariants.h"

namespace lumenar::test {

std::vector<InvariantCheck> bankBookChecks() { return {}; }

}  // namespace lumenar::test
