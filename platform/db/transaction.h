#pragma once
// A read-committed, record-version, no-wait transaction. Started by the first
// query that needs it; work is made durable with commitRetaining(), which keeps
// the context and open cursors. A full commit() or rollback() ends the context
// and closes the queries that run in it.
#include <memory>
#include <string>
#include <vector>

#include "platform/base/watch.h"

namespace lumenar::db {

class Database;
class Query;
namespace detail { struct TransactionHandle; }

class Transaction : public Watchable {
 public:
  Transaction(Database& db, std::string name = {});
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  const std::string& name() const { return name_; }
  Database& database() { return *db_; }

  void start();
  bool active() const;
  void commit();
  void commitRetaining();
  void rollback();
  void rollbackRetaining();

  // For tests of the all-or-nothing rule: the next commit (retaining or not)
  // throws before reaching the server, as a lost connection would.
  void failNextCommit() { failNextCommit_ = true; }

  detail::TransactionHandle& handle();
  // The queries that run in it, closed when its context ends; a query joins
  // through a Subscription.
  void addObserver(Query* q) { queries_.add(q); }
  void removeObserver(Query* q) { queries_.remove(q); }

 private:
  friend class Database;
  void endContext();
  void checkInjectedFailure();
  Subscription<Database, Transaction> db_{this};
  std::string name_;
  std::unique_ptr<detail::TransactionHandle> tra_;
  ObserverList<Query> queries_;
  bool failNextCommit_ = false;
};

}  // namespace lumenar::db
