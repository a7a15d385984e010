#pragma once
// The suppliers' own record of the documents they sent the shop (an NF-e's XML, a typed NF, a CT-e), as the walk handed them over.
#include "tests/support/books/book_check.h"

namespace lumenar::test {

struct SupplierBook {};

// The invariants that compare the database with this book.
std::vector<InvariantCheck> supplierBookChecks();

}  // namespace lumenar::test
