#pragma once
// Quotes brought back from the backup copy of the database. Both write
// inside the caller's unit on the live transaction and commit nothing; the
// backup is only read.
#include <cstdint>

namespace lumenar::db {
class Transaction;
}

namespace lumenar::sales {

struct RestoreCount {
  int documents = 0;  // headers written
  int lines = 0;      // lines written
  int sold = 0;       // documents left out because a sale consumed them
};

// The deleted quotes: every backup document of a client (CODCLI above 0)
// missing from the live database comes back under its own number with its
// own lines, each keeping its backup line number unless that number is
// taken. A document that still exists gets nothing, so a second run adds
// nothing; a document a sale line names in ORCAMENTO stays out and is counted.
RestoreCount restoreDeletedQuotes(db::Transaction& live, db::Transaction& backup);

// Every backup document again, as quotes under new numbers with new line numbers.
RestoreCount addBackupQuotes(db::Transaction& live, db::Transaction& backup);

}  // namespace lumenar::sales
