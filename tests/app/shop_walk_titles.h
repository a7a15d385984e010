#pragma once
// What the walk's actions on titles share across their files: the pay-off's
// report read as the clerk reads it and booked, and the sources of the
// settlements that move no money.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"
#include "tests/app/shop_walk_engine.h"

namespace lumenar::db {
class Transaction;
}
namespace lumenar::report {
struct PageModel;
}

namespace lumenar::app::walk {

// A line of the commission by title ("comissao") as it printed: the title it
// names (its sale, due date and value) and its status ("Ok", "Bloq").
struct PayOffLine {
  std::int64_t pedido = 0;
  std::optional<Date> vencto;
  Decimal valor;
  std::string status;
};
std::vector<PayOffLine> payOffLines(const report::PageModel& pages);

// A pay-off of the seller that printed these lines: when it paid (the panel
// did not say that nothing was), the seller's released lines are booked
// paid, each title they name in the pay-off's book; a line naming a title an
// earlier pay-off printed paid is a commission listed for paying twice.
void bookPayOff(Clerk& c, std::int64_t seller, const std::vector<PayOffLine>& lines, bool paid);

// What an older shop's database holds besides the demo's rows
// (shop_walk_older_rows.cpp): titles whose settlement date is the empty date
// an older version wrote (30/12/1899, 01/01/1900), and one client's
// commission paid to two sellers on titles still open.
void olderShopRows(db::Transaction& tr);

// A user's status box set these titles to this letter: a title a pay-off
// paid is no longer booked paid when the letter is another one.
void statusSet(Clerk& c, const std::vector<std::int64_t>& titles, const std::string& letter);

}  // namespace lumenar::app::walk
