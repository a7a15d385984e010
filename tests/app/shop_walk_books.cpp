// The outside parties' keepers (shop_walk_engine.h): each writes its party's
// book (tests/support/books) when the walk starts and after every step.
#include "finance/receivables/remittance.h"
#include "platform/base/paths.h"
#include "tests/app/shop_walk_bank.h"
#include "tests/app/shop_walk_engine.h"

namespace lumenar::app::walk {

const std::vector<BookKeeper>& bookKeepers() {
  static const std::vector<BookKeeper> list = {
      // The bank reads every remittance the step wrote, as the shop sends it;
      // what a return read pays is held to the tables after that step only.
      {"o banco", nullptr,
       [](WalkWorld& w, Clerk&) {
         test::BankBook& bank = w.book.bankRecord;
         bankReadsRemittances(bank, mapPath(finance::kRemittanceFolder));
         if (!bank.readThisStep) bank.paidInLastRead.clear();
         bank.readThisStep = false;
       }},
  };
  return list;
}

}  // namespace lumenar::app::walk
