#pragma once
// What a client owes, as the credit limit and the debtors' refusal see it:
// read by the sales window's checks and again by the posting under the
// client's lock, so two sales confirmed at once cannot both pass the limit.
#include <cstdint>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::sales {

// A title a cash desk received is paid, though open until its portfolio's
// compensation: it counts in neither sum.
struct Debt {
  Decimal overdue;  // open titles due before yesterday
  Decimal open;     // open titles in portfolios that count against the limit (CARTEIRA.OPCAO1 'S')
};
Debt readDebt(db::Transaction& tr, std::int64_t client, Date today);

// Holds the client's row until the unit ends: another terminal's posting for
// the same client waits (its lock conflict retries) until this one is done.
void lockClient(db::Transaction& tr, std::int64_t client);

}  // namespace lumenar::sales
