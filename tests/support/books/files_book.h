#pragma once
// The outside files the steps wrote (notas1, notas2, the EFD, remittances, label files), read back by a reader of their own.
#include "tests/support/books/book_check.h"

namespace lumenar::test {

struct FilesBook {};

// The invariants that compare the database with this book.
std::vector<InvariantCheck> filesBookChecks();

}  // namespace lumenar::test
