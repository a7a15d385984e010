#pragma once
// The commission pay-off's own record: what each pay-off printed as paid, never read back from the tables.
#include "tests/support/books/book_check.h"

namespace lumenar::test {

struct PayoffBook {};

// The invariants that compare the database with this book.
std::vector<InvariantCheck> payoffBookChecks();

}  // namespace lumenar::test
