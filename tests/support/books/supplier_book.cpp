#include "tests/support/books/supplier_book.h"

#include "tests/support/shop_invariants.h"

namespace lumenar::test {

std::vector<InvariantCheck> supplierBookChecks() { return {}; }

}  // namespace lumenar::test
