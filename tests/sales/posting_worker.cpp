// A second program process for the concurrency test: attaches to the
// database, waits for the moment agreed with the other process, then
// confirms the quotes it was given, one line per quote on its output:
// "<quote> <outcome> <sale number>" (outcome 0 posted, 1 gone, 2 changed,
// 3 no number, 4 in use); for a quote not posted, the number is the one its
// run drew and left taken, or 0.
//   sales_posting_worker DATABASE START_MS TERMINAL QUOTE...
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "sales/confirm/sale_posting.h"
#include "tests/support/worker_start.h"

int main(int argc, char** argv) {
  using namespace lumenar;
  if (argc < 5) return 2;
  try {
    db::Database database("posting-worker");
    test::attachAndWaitForStart(database, argv[1], argv[2]);
    db::Transaction& tr = database.defaultTransaction();
    for (int i = 4; i < argc; ++i) {
      sales::PostingRequest r;
      r.orcamento = std::stoll(argv[i]);
      r.saleDate = r.today = today();
      r.time = timeNow();
      r.terminal = argv[3];
      r.userCode = 1;
      r.userName = argv[3];
      r.tabela = 1;
      r.removeQuote = true;
      const db::Value total = db::selectValue(tr, "select total from orcamento where codigo=:c", {{"c", r.orcamento}});
      r.expected = sales::readLinesStamp(tr, r.orcamento, db::toDecimal(total, 2));
      const sales::PostedSale sale = sales::postSale(tr, r);
      std::cout << r.orcamento << ' ' << static_cast<int>(sale.outcome) << ' '
                << (sale.outcome == sales::PostedSale::Outcome::Posted ? sale.pedido : sale.numberLeft) << '\n';
      // A terminal does not post back to back: the other one gets its turn.
      std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    tr.commit();
    return 0;
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
}
