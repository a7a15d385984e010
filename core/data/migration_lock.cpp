#include "core/data/migration_lock.h"

#include <thread>

#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::core {

MigrationLock::MigrationLock(db::Database& db) : tr_(std::make_unique<db::Transaction>(db, "atualizacao")) {}

MigrationLock::~MigrationLock() {
  try {
    if (tr_->active()) tr_->rollback();
  } catch (const db::DbError&) {
    // A connection gone takes the lock with it.
  }
}

bool MigrationLock::tryTake() {
  try {
    // The row is written, never committed: held while this transaction lives.
    db::execute(*tr_, "update or insert into atualizacao (codigo) values (1) matching (codigo)");
    return true;
  } catch (const db::DbError& e) {
    if (!e.isLockConflict() && !e.isUniqueViolation()) throw;
    tr_->rollback();
    return false;
  }
}

void MigrationLock::take(const std::function<void()>& waiting, std::chrono::milliseconds pause) {
  if (tryTake()) return;
  if (waiting) waiting();
  while (!tryTake()) std::this_thread::sleep_for(pause);
}

}  // namespace lumenar::core
