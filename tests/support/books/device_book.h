#pragma once
// The SAT device's own record of the CF-e it issued and cancelled, and UniSAT's answers, as the device and UniSAT gave them to the walk.
#include "tests/support/books/book_check.h"

namespace lumenar::test {

struct DeviceBook {};

// The invariants that compare the database with this book.
std::vector<InvariantCheck> deviceBookChecks();

}  // namespace lumenar::test
