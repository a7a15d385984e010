// A program instance for the kill test: attaches to a database, then settles
// the titles its terminal marked over and over, as the cash desk does (the
// shared settings row and the titles locked, the titles settled, a cash
// entry written, committed), printing "ready" after the first settled round. The test
// kills it in the middle of a round.
//   lumenar_settlement_probe DATABASE TERMINAL   (password in $ISC_PASSWORD)
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

int main(int argc, char** argv) {
  using namespace lumenar;
  if (argc != 3) return 2;
  try {
    db::Database database("settlement-probe");
    const char* password = std::getenv("ISC_PASSWORD");
    database.setCredentials({"SYSDBA", password ? password : ""});
    database.setDatabaseName(argv[1]);
    database.open();
    db::Transaction& tr = database.defaultTransaction();
    const std::int64_t terminal = std::stoll(argv[2]);
    bool ready = false;
    for (long round = 0;; ++round) {
      try {
        db::Savepoint unit(tr);
        db::execute(tr, "update configura set o002=o002");
        db::execute(tr, "update contarec set baixa=null where selecionai=:t", {{"t", terminal}});
        db::execute(tr, "update contarec set baixa=current_date, obsimp=:n where selecionai=:t",
                    {{"t", terminal}, {"n", "Bx probe " + std::to_string(round)}});
        db::execute(
            tr, "insert into caixa (codigo, descricao, credito, pedinterno) values (gen_id(caixa, 1), 'Baixa', 1, :t)",
            {{"t", std::to_string(terminal)}});
        tr.commitRetaining();
        unit.endedByCommit();
        if (!ready) std::cout << "ready" << std::endl;
        ready = true;
      } catch (const db::DbError& e) {
        if (!e.isLockConflict()) throw;
      }
    }
  } catch (const std::exception& e) {
    std::cout << "error " << e.what() << std::endl;
    return 3;
  }
}
