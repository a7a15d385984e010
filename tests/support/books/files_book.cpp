#include "tests/support/books/files_book.h"

#include "tests/support/shop_invariants.h"

namespace lumenar::test {

std::vector<InvariantCheck> filesBookChecks() { return {}; }

}  // namespace lumenar::test
