#pragma once
// The state's own record of the shop's NF-e: per environment, each key's status and each number it invalidated, as the state answered the walk's exchanges.
#include "tests/support/books/book_check.h"

namespace lumenar::test {

struct StateBook {};

// The invariants that compare the database with this book.
std::vector<InvariantCheck> stateBookChecks();

}  // namespace lumenar::test
