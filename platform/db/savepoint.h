#pragma once
// A savepoint of a transaction, for work that must take effect together or
// not at all without ending the shared transaction: every statement run after
// it is undone by rollback(), or by the destructor when nothing was decided.
// release() keeps the work (it still needs the transaction's commit).
//
//   db::Savepoint sp(tr, "DELCONDPAG");
//   db::execute(tr, "update ...");
//   db::execute(tr, "delete ...");
//   sp.release();
//   tr.commitRetaining();
#include <string>

namespace lumenar::db {

class Transaction;

class Savepoint {
 public:
  // Starts the transaction when needed. The name is an SQL identifier of our
  // own code (letters, digits, "_").
  Savepoint(Transaction& tr, std::string name);
  ~Savepoint();
  Savepoint(const Savepoint&) = delete;
  Savepoint& operator=(const Savepoint&) = delete;

  void release();
  void rollback();

 private:
  Transaction& tr_;
  std::string name_;
  bool open_ = true;
};

}  // namespace lumenar::db
