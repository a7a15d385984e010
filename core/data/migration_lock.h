#pragma once
// One workstation at a time brings a database up to date: the data steps
// change rows another start would change too, and two at once met each
// other's uncommitted rows ("deadlock"), one of them then going on to the
// login on a half-migrated database. The one that takes the lock runs the
// steps; another waits until it is released, then reads what was recorded.
// The lock is a row of ATUALIZACAO written in a transaction of its own and
// never committed: the engine releases it when that transaction ends, and
// when the workstation holding it dies.
#include <chrono>
#include <functional>
#include <memory>

namespace lumenar::db {
class Database;
class Transaction;
}  // namespace lumenar::db

namespace lumenar::core {

class MigrationLock {
 public:
  explicit MigrationLock(db::Database& db);
  ~MigrationLock();
  MigrationLock(const MigrationLock&) = delete;
  MigrationLock& operator=(const MigrationLock&) = delete;

  // Takes the lock at once, or tells `waiting` once and takes it as soon as
  // the workstation holding it lets it go, looking every `pause`.
  void take(const std::function<void()>& waiting, std::chrono::milliseconds pause = std::chrono::milliseconds(200));

 private:
  bool tryTake();
  std::unique_ptr<db::Transaction> tr_;
};

}  // namespace lumenar::core
