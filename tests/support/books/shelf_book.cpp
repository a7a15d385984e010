#include "tests/support/books/shelf_book.h"

#include "tests/support/shop_invariants.h"

namespace lumenar::test {

std::vector<InvariantCheck> shelfBookChecks() { return {}; }

}  // namespace lumenar::test
