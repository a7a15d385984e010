// A second program process for the tests: attaches to a database file the test
// process holds open, inserts a brand and reports the count it sees.
#include <cstdlib>
#include <iostream>

#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  try {
    lumenar::db::Database db("probe");
    // Through a server the password comes from the test ($ISC_PASSWORD).
    if (const char* password = std::getenv("ISC_PASSWORD")) db.setCredentials({"SYSDBA", password});
    db.setDatabaseName(argv[1]);
    db.open();
    auto& tr = db.defaultTransaction();
    lumenar::db::execute(tr, "insert into marca (nome) values (:n)", {{"n", std::string(argv[2])}});
    tr.commitRetaining();
    std::cout << lumenar::db::toInt64(lumenar::db::selectValue(tr, "select count(*) from marca")) << "\n";
    tr.commit();
    return 0;
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}
