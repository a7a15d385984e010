#pragma once
// The commission pay-off's own record: what each pay-off printed as paid, never read back from the tables.
//
// A pay-off ("Comissão por vendas", "Quitar comissão") pays what its report
// prints released ("Ok"): the walk reads each such line off the report and
// books it here, by the title it names (its sale, due date and value),
// unless the panel said afterwards that nothing was paid. The users' status
// boxes ("Status Comissão", "Definir") unbook what the clerk set to another
// letter. The sums the shop's invariant "a commission is paid once" compares
// are kept beside it, in ShopBook::commission.
#include <cstdint>
#include <map>

#include "tests/support/books/book_check.h"

namespace lumenar::test {

struct PayoffBook {
  int payOffs = 0;  // the pay-offs that paid so far
  // Receivable -> the pay-off (1, 2, ...) that printed its commission paid.
  std::map<std::int64_t, int> paid;
};

// The invariants that compare the database with this book.
std::vector<InvariantCheck> payoffBookChecks();

}  // namespace lumenar::test
