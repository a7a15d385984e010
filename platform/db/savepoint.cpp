/*
 * Runs a unit of work inside a Firebird savepoint: the constructor sets it, release keeps the
 * work, and leaving scope while it is still open rolls it back. A per-thread depth gives nested
 * unnamed units different names.
 */
#include "platform/db/savepoint.h"

#include <cctype>

#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::db {
namespace {

int& depth() {
  thread_local int units = 0;
  return units;
}

}  // namespace

Savepoint::Savepoint(Transaction& tr, std::string name) : tr_(tr), name_(std::move(name)) {
  if (name_.empty()) name_ = "LUMENAR_UNIT_" + std::to_string(depth() + 1);
  // The name is joined into SQL text, so only letters, digits and underscores may pass.
  for (char c : name_)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') throw DbError("invalid savepoint name: " + name_);
  execute(tr_, "savepoint " + name_);
  ++depth();
}

Savepoint::~Savepoint() {
  --depth();
  if (!open_) return;
  try {
    rollback();
  } catch (const DbError&) {
    // The transaction is gone (connection lost): its work is lost with it.
  }
}

void Savepoint::release() {
  if (!open_) return;
  open_ = false;
  execute(tr_, "release savepoint " + name_ + " only");
}

void Savepoint::rollback() {
  if (!open_) return;
  open_ = false;
  execute(tr_, "rollback to savepoint " + name_);
  // Rolling back leaves the savepoint itself in place, so it is released as well.
  execute(tr_, "release savepoint " + name_ + " only");
}

}  // namespace lumenar::db
