// A program instance for the remittance process tests: attaches to a database
// through the server, waits for the start time every instance was given, and
// sends remittances of the titles it is given.
//   lumenar_remittance_probe DATABASE START_MS MODE CODES...  (password in $ISC_PASSWORD)
// Each remittance sends the titles again in a new file, as "Cancelar Remessa"
// before it lets them, but in mode "again".
// MODE "rounds:N": N remittances, each printing its file's name or "refused <why>";
// "again": one remittance of titles perhaps already sent, printing the same;
// "pause": one remittance committed, "committed <file>" printed, and the file
// kept hidden for a minute before it would take its name; "rewrite": the same
// for titles already sent, whose file is written again; "loop": remittances
// until killed, "ready" printed after the first.
#include <chrono>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "finance/receivables/remittance.h"
#include "platform/db/database.h"
#include "platform/db/key_list.h"
#include "platform/db/transaction.h"
#include "tests/support/worker_start.h"

int main(int argc, char** argv) {
  using namespace lumenar;
  if (argc < 5) return 2;
  try {
    db::Database database("remittance-probe");
    test::attachAndWaitForStart(database, argv[1], argv[2]);
    db::Transaction& tr = database.defaultTransaction();
    const std::string mode = argv[3];
    std::vector<std::int64_t> titles;
    for (int i = 4; i < argc; ++i) titles.push_back(std::stoll(argv[i]));
    const finance::SlipPageOptions page;
    const auto now = [] { return Timestamp{today(), timeNow()}; };
    const auto cancelEarlier = [&] {
      db::executeForKeys(tr, "update contarec set arqrem=null where codigo in (:keys)", titles);
      tr.commitRetaining();
    };
    if (mode == "pause" || mode == "rewrite") {
      if (mode == "pause") cancelEarlier();
      finance::PreparedRemittance prepared = finance::prepareRemittance(tr, titles, page, now());
      std::cout << "committed " << prepared.outcome.file << " " << prepared.outcome.refusal << std::endl;
      std::this_thread::sleep_for(std::chrono::minutes(1));
      finance::publishRemittance(std::move(prepared));
      return 0;
    }
    if (mode == "again") {
      const finance::RemittanceOutcome r = finance::writeRemittance(tr, titles, page, now());
      std::cout << (r.refusal.empty() ? r.file : "refused " + r.refusal) << std::endl;
      return 0;
    }
    const long rounds = mode.rfind("rounds:", 0) == 0 ? std::stol(mode.substr(7)) : -1;
    for (long round = 0; rounds < 0 || round < rounds; ++round) {
      cancelEarlier();
      const finance::RemittanceOutcome r = finance::writeRemittance(tr, titles, page, now());
      if (rounds >= 0) {
        std::cout << (r.refusal.empty() ? r.file : "refused " + r.refusal) << std::endl;
      } else if (round == 0) {
        std::cout << "ready" << std::endl;
      }
    }
  } catch (const std::exception& e) {
    std::cout << "error " << e.what() << std::endl;
    return 3;
  }
  return 0;
}
