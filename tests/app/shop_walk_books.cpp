// The outside parties' keepers (shop_walk_engine.h): each writes its party's
// book (tests/support/books) when the walk starts and after every step.
#include "finance/receivables/remittance.h"
#include "platform/base/paths.h"
#include "tests/app/shop_walk_bank.h"
#include "tests/app/shop_walk_engine.h"
#include "tests/app/shop_walk_fiscal.h"
#include "tests/app/shop_walk_files.h"

namespace lumenar::app::walk {
namespace {

// A source's record holds while its title stays settled: a title reopened
// (by its source's undoing or any other road) forgets what settled it.
void forgetReopened(WalkWorld& w, Clerk&) {
  const std::map<std::int64_t, Decimal> settled = test::settledReceivables(w.checker);
  std::erase_if(w.book.settlementBook.sources, [&](const auto& s) { return !settled.contains(s.first); });
}

}  // namespace

BookKeeper shelfKeeper();  // shop_walk_shelf.cpp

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
      stateKeeper(),
      deviceKeeper(),
      // The files: the texts the shop's older rows brought, then each file a
      // step wrote, its bytes as the step left them.
      {"os arquivos",
       [](WalkWorld& w) {
         for (const OlderText& o : olderTexts()) w.book.filesBook.olderTexts.push_back({o.table, o.column, o.text});
       },
       [](WalkWorld& w, Clerk&) { keepWrittenFiles(w.book); }},
      shelfKeeper(),
      {"what settled a title", {}, forgetReopened},
  };
  return list;
}

}  // namespace lumenar::app::walk
