// A second program process for the purchase-entry concurrency test: attaches
// to the database, waits for the moment agreed with the other process, then
// enters the purchases it was given, one line per purchase on its output:
// "<purchase> <outcome> <purchase number>" (outcome 0 entered, 1 gone,
// 2 changed, 3 in use).
//   purchase_entry_worker DATABASE START_MS TERMINAL PURCHASE...
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "registrations/purchases/purchase_entry.h"
#include "tests/support/worker_start.h"

int main(int argc, char** argv) {
  using namespace lumenar;
  if (argc < 5) return 2;
  try {
    db::Database database("entry-worker");
    test::attachAndWaitForStart(database, argv[1], argv[2]);
    db::Transaction& tr = database.defaultTransaction();
    for (int i = 4; i < argc; ++i) {
      registrations::PurchaseEntryRequest r;
      r.orcamento = std::stoll(argv[i]);
      r.terminal = argv[3];
      r.supplierName = "Distribuidora Sul";
      r.expectedLines = registrations::purchaseLinesFingerprint(tr, r.orcamento, r.terminal);
      const registrations::PurchaseEntry entry = registrations::enterPurchase(tr, r);
      std::cout << r.orcamento << ' ' << static_cast<int>(entry.outcome) << ' ' << entry.pedido << '\n';
      std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    tr.commit();
    return 0;
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
}
