#pragma once
// One unit of work inside the shared transaction, for writes that must take
// effect together or not at all without ending the transaction: every
// statement run after the savepoint is undone by rollback(), or by the
// destructor when nothing was decided (an exception left the scope). Work the
// other windows left uncommitted stays as it was; release() keeps the unit's
// work for the transaction's next commit. Queries that buffered rows written
// in the unit must be reread after an undo.
//
//   db::Savepoint sp(tr);
//   db::execute(tr, "update ...");
//   db::execute(tr, "delete ...");
//   sp.release();
//   tr.commitRetaining();
#include <string>

namespace lumenar::db {

class Transaction;

class Savepoint {
 public:
  // Starts the transaction when needed. A name is an SQL identifier of our own
  // code (letters, digits, "_"); without one, each nesting depth gets its own,
  // so an inner unit never replaces the outer one's savepoint.
  explicit Savepoint(Transaction& tr, std::string name = {});
  ~Savepoint();
  Savepoint(const Savepoint&) = delete;
  Savepoint& operator=(const Savepoint&) = delete;

  void release();
  void rollback();
  // The transaction's commit (retaining) made the unit durable and ended the
  // savepoint with it: nothing is left to release or undo. Commit while the
  // unit is still open, and call this once the commit returned, so a commit
  // that fails still leaves the unit to be undone.
  void endedByCommit() { open_ = false; }

 private:
  Transaction& tr_;
  std::string name_;
  bool open_ = true;
};

}  // namespace lumenar::db
