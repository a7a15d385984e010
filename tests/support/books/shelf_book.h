#pragma once
// The shelf: the walk's own stock book, from what each screen said moved, whatever the program's recount says.
#include "tests/support/books/book_check.h"

namespace lumenar::test {

struct ShelfBook {};

// The invariants that compare the database with this book.
std::vector<InvariantCheck> shelfBookChecks();

}  // namespace lumenar::test
