#pragma once
// The bank's own record: what each remittance registered and what each return the bank wrote paid, as the walk's bank keeps it.
#include "tests/support/books/book_check.h"

namespace lumenar::test {

struct BankBook {};

// The invariants that compare the database with this book.
std::vector<InvariantCheck> bankBookChecks();

}  // namespace lumenar::test
