// A program instance for the numbering test: drafts and issues `count`
// invoices of company 1 for its terminal, one after the other, printing each
// number it got; "error ..." when something failed.
//   lumenar_numbering_probe DATABASE TERMINAL COUNT   (password in $ISC_PASSWORD)
#include <cstdlib>
#include <iostream>
#include <string>

#include "finance/titles/terminal_marks.h"
#include "invoices/draft_invoice.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

int main(int argc, char** argv) {
  using namespace lumenar;
  if (argc != 4) return 2;
  try {
    db::Database database("numbering-probe");
    const char* password = std::getenv("ISC_PASSWORD");
    database.setCredentials({"SYSDBA", password ? password : ""});
    database.setDatabaseName(argv[1]);
    database.open();
    db::Transaction& tr = database.defaultTransaction();
    invoices::DraftRequest request;
    request.terminal = argv[2];
    request.terminalNumber = finance::terminalNumber(request.terminal).value_or(0);
    request.company = 1;
    for (int issued = 0; issued < std::stoi(argv[3]);) {
      const invoices::DraftResult r = invoices::proxnf(tr, request);
      if (r.outcome == invoices::DraftOutcome::CompanyBusy) continue;
      if (r.outcome != invoices::DraftOutcome::Created) throw std::runtime_error(r.message);
      db::execute(tr, "update notas set cancelada=null where codigo=:k", {{"k", r.draft.key}});
      tr.commitRetaining();
      std::cout << r.draft.nota << std::endl;
      ++issued;
    }
  } catch (const std::exception& e) {
    std::cout << "error " << e.what() << std::endl;
    return 3;
  }
}
