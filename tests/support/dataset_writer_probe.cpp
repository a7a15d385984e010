// A second program process for the tests: inserts rows through an editable
// dataset with a generated key, as the windows do.
//   hold DB TABLE GENERATOR N   inserts N rows without committing, prints
//                               "ready" and waits to be killed;
//   write DB TABLE GENERATOR N  inserts N rows, each made durable with
//                               commit-retaining, and prints the keys it
//                               stored and the failures it met.
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/transaction.h"

int main(int argc, char** argv) {
  if (argc != 6) return 2;
  std::string mode = argv[1];
  int count = std::stoi(argv[5]);
  try {
    lumenar::db::Database db("probe");
    // Through a server the password comes from the test ($ISC_PASSWORD).
    if (const char* password = std::getenv("ISC_PASSWORD")) db.setCredentials({"SYSDBA", password});
    db.setDatabaseName(argv[2]);
    db.open();
    auto& tr = db.defaultTransaction();
    lumenar::db::DataSet ds(tr, "probe", argv[3], "CODIGO", argv[4]);
    ds.setSql(std::string("select * from ") + argv[3] + " where codigo = -1");
    ds.open();
    int failures = 0;
    for (int i = 0; i < count; ++i) {
      try {
        ds.append();
        ds["NOME"].setAsString("escritor " + std::to_string(::getpid()) + " " + std::to_string(i));
        ds.post();
        if (mode == "write") {
          tr.commitRetaining();
          std::cout << "key " << ds["CODIGO"].asInt64() << "\n";
        }
      } catch (const std::exception& e) {
        ++failures;
        ds.cancel();
        std::cout << "fail " << e.what() << "\n";
      }
    }
    if (mode == "hold") {
      std::cout << "ready" << std::endl;
      for (;;) ::pause();
    }
    tr.commit();
    return failures == 0 ? 0 : 1;
  } catch (const std::exception& e) {
    std::cout << "error " << e.what() << "\n";
    return 3;
  }
}
