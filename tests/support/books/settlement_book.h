#pragma once
// What settled each title without cash (a cheque, a return line, a renegotiation, a delivery's compensation), as the road that settled it said.
#include "tests/support/books/book_check.h"

namespace lumenar::test {

struct SettlementBook {};

// The invariants that compare the database with this book.
std::vector<InvariantCheck> settlementBookChecks();

}  // namespace lumenar::test
