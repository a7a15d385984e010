// A workstation for the "Baixa Geral" test: attaches to the database, reads
// the listed titles as the window does when the user confirms, waits for the
// moment agreed with the other workstations, then settles them against the
// amount with the cash desk on screen. Prints "<worker> <outcome> <cash entry>"
// (outcome 0 settled, 1 nothing left open, 2 the list changed; cash entry 0
// for none).
//   finance_general_settlement_worker DATABASE START_MS WORKER AMOUNT TITLE...
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "finance/receivables/general_settlement.h"
#include "platform/db/database.h"
#include "platform/db/lock_retry.h"
#include "platform/db/savepoint.h"
#include "platform/db/transaction.h"

int main(int argc, char** argv) {
  using namespace lumenar;
  if (argc < 6) return 2;
  try {
    db::Database database("general-settlement-worker");
    db::Transaction& tr = database.defaultTransaction();
    if (const char* password = std::getenv("ISC_PASSWORD")) database.setCredentials({"SYSDBA", password});
    database.setDatabaseName(argv[1]);
    database.open();
    std::vector<std::int64_t> titles;
    for (int i = 5; i < argc; ++i) titles.push_back(std::stoll(argv[i]));
    finance::GeneralSettlement how;
    how.date = makeDate(2024, 6, 15);
    how.received = *Decimal::parse(argv[4]);
    how.shown = finance::readListedTitles(tr, titles);
    finance::CashEntry entry;
    entry.credito = how.received;
    entry.descricao = std::string("Rec. Parc.Cliente ") + argv[3];
    how.cashEntry = entry;
    tr.commitRetaining();
    std::this_thread::sleep_until(
        std::chrono::system_clock::time_point{std::chrono::milliseconds(std::stoll(argv[2]))});
    finance::GeneralSettlementResult done;
    const bool ran = db::runWithLockRetry({}, [&] {
      db::Savepoint unit(tr);
      done = finance::settleGeneral(tr, titles, how);
      tr.commitRetaining();
      unit.endedByCommit();
    });
    if (!ran) return 4;
    std::cout << argv[3] << ' ' << static_cast<int>(done.outcome) << ' ' << done.cashEntry.value_or(0) << '\n';
    tr.commit();
    return 0;
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
}
