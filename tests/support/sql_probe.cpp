// Another workstation for the tests: attaches to a database (through a server
// the password comes from $ISC_PASSWORD), runs each statement given in its own
// transaction, never waiting for a lock, and prints one line per statement:
// the first value a select gives, the rows a change touched, or "erro" and the
// server's text.
//   lumenar_sql_probe DATABASE STATEMENT...
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

int main(int argc, char** argv) {
  using namespace lumenar;
  if (argc < 3) return 2;
  try {
    db::Database database("sql-probe");
    if (const char* password = std::getenv("ISC_PASSWORD")) database.setCredentials({"SYSDBA", password});
    database.setDatabaseName(argv[1]);
    database.open();
    db::Transaction& tr = database.defaultTransaction();
    for (int i = 2; i < argc; ++i) {
      const std::string sql = argv[i];
      try {
        if (sql.starts_with("select"))
          std::cout << db::toText(db::selectValue(tr, sql)) << '\n';
        else
          std::cout << db::execute(tr, sql) << '\n';
        tr.commit();
      } catch (const db::DbError& e) {
        std::cout << "erro " << e.what() << '\n';
        tr.rollback();
      }
    }
    return 0;
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
}
