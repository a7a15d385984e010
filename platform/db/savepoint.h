#pragma once
// One unit of work inside the shared transaction. A handler that writes several
// rows which only make sense together opens a Savepoint, releases it once every
// write went through, and otherwise (an exception leaves the scope) the
// destructor undoes what was written since it opened. Work the other windows
// left uncommitted in the transaction stays as it was; nothing is committed
// here. Queries that buffered rows written in the unit must be reread after an
// undo.
#include <string>

#include "platform/db/statement.h"

namespace lumenar::db {

class Savepoint {
 public:
  // Units nest; each depth has its own name, so the statements stay few and
  // the inner unit never replaces the outer one's savepoint.
  explicit Savepoint(Transaction& tr) : tr_(tr), name_("LUMENAR_UNIT_" + std::to_string(++depth())) {
    try {
      execute(tr_, "savepoint " + name_);
    } catch (...) {
      --depth();
      throw;
    }
  }
  ~Savepoint() {
    --depth();
    if (!open_) return;
    try {
      execute(tr_, "rollback to savepoint " + name_);
      execute(tr_, "release savepoint " + name_ + " only");
    } catch (...) {  // the transaction is gone with its savepoint
    }
  }
  Savepoint(const Savepoint&) = delete;
  Savepoint& operator=(const Savepoint&) = delete;

  // Keeps what the unit wrote, for the next commit of the transaction.
  void release() {
    execute(tr_, "release savepoint " + name_ + " only");
    open_ = false;
  }

 private:
  static int& depth() {
    thread_local int units = 0;
    return units;
  }
  Transaction& tr_;
  std::string name_;
  bool open_ = true;
};

}  // namespace lumenar::db
