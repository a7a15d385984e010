/*
 * Wraps one Firebird transaction that starts on demand: handle() calls start(), so asking for the
 * handle is enough to begin it. A null tra_->tra means no context, and commits and rollbacks then
 * do nothing. The retaining forms keep the pointer; the full forms first tell the subscribed
 * queries, then end the context and clear the pointer, so the next handle() starts a new one.
 */
#include "platform/db/transaction.h"

#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/fb_api.h"
#include "platform/db/query.h"
#include "platform/db/statement_log.h"

namespace lumenar::db {
using namespace detail;

namespace {
// Called after the engine call has returned, so a call that throws leaves no step. The pointer's
// value serves only as the transaction's identity in the log.
void logStep(LoggedStep::Kind kind, Firebird::ITransaction* tra) {
  if (StatementLog* log = statementLog()) {
    LoggedStep step;
    step.kind = kind;
    step.transaction = reinterpret_cast<std::uintptr_t>(tra);
    step.untimed = log->paused;
    log->steps.push_back(std::move(step));
  }
}
}  // namespace

Transaction::Transaction(Database& db, std::string name)
    : name_(std::move(name)), tra_(std::make_unique<TransactionHandle>()) {
  db_.set(&db);
}

Transaction::~Transaction() {
  try {
    if (active()) rollback();
  } catch (...) {
    // Detaching rolls back on the server anyway.
  }
}

bool Transaction::active() const { return tra_->tra != nullptr; }

void Transaction::start() {
  if (active()) return;
  // db_ is a subscription that can become empty while this object lives, so it is tested before
  // each real start.
  if (!db_) throw DbError(name_ + ": the database was closed for good");
  AttachmentHandle& att = db_->handle();
  guarded("start transaction", [&] {
    Status st;
    Firebird::IXpbBuilder* tpb = util()->getXpbBuilder(&st, Firebird::IXpbBuilder::TPB, nullptr, 0);
    tpb->insertTag(&st, isc_tpb_write);
    tpb->insertTag(&st, isc_tpb_read_committed);
    tpb->insertTag(&st, isc_tpb_rec_version);
    // With no wait, a conflict with another transaction's uncommitted change fails at once instead
    // of blocking the program.
    tpb->insertTag(&st, isc_tpb_nowait);
    tra_->tra = att.att->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
    tpb->dispose();
    logStep(LoggedStep::Kind::StartTransaction, tra_->tra);
  });
}

TransactionHandle& Transaction::handle() {
  start();
  return *tra_;
}

void Transaction::checkInjectedFailure() {
  if (!failNextCommit_) return;
  // Cleared before the throw, so only one commit fails and a retry reaches the server. Callers
  // test active() first, so a commit without a transaction does not use it up.
  failNextCommit_ = false;
  throw DbError("connection lost during commit (simulated)", -902);
}

void Transaction::commitRetaining() {
  if (!active()) return;
  checkInjectedFailure();
  guarded("commit retaining", [&] {
    Status st;
    tra_->tra->commitRetaining(&st);
    logStep(LoggedStep::Kind::CommitRetaining, tra_->tra);
  });
}

void Transaction::rollbackRetaining() {
  if (!active()) return;
  guarded("rollback retaining", [&] {
    Status st;
    tra_->tra->rollbackRetaining(&st);
    logStep(LoggedStep::Kind::RollbackRetaining, tra_->tra);
  });
}

// A full commit or rollback ends the context the open cursors live in, so the
// queries are closed first, as the original data layer did.
void Transaction::commit() {
  if (!active()) return;
  checkInjectedFailure();
  // Comes after the simulated failure, which therefore leaves the queries open, and before the
  // engine's commit, while their cursors still have a context.
  queries_.tell([](Query& q) { q.transactionEnded(); });
  guarded("commit", [&] {
    Status st;
    tra_->tra->commit(&st);
    logStep(LoggedStep::Kind::Commit, tra_->tra);
    // Reached only when the commit succeeded; after a failure the pointer stays, active() remains
    // true and the work can still be rolled back. The log step needs the pointer's value, so it is
    // written first.
    tra_->tra = nullptr;
  });
}

void Transaction::rollback() {
  if (!active()) return;
  queries_.tell([](Query& q) { q.transactionEnded(); });
  guarded("rollback", [&] {
    Status st;
    tra_->tra->rollback(&st);
    logStep(LoggedStep::Kind::Rollback, tra_->tra);
    tra_->tra = nullptr;
  });
}

void Transaction::endContext() {
  // Told even when no transaction is active, unlike in rollback(), which returns before this
  // point.
  queries_.tell([](Query& q) { q.transactionEnded(); });
  if (!tra_->tra) return;
  // The detach's rollback goes in the log too: a replay ends the
  // transaction as the program did.
  try {
    Status st;
    tra_->tra->rollback(&st);
    logStep(LoggedStep::Kind::Rollback, tra_->tra);
  } catch (const Firebird::FbException&) {
    // A successful rollback gives up the interface by itself; after a failed one the reference is
    // still ours and has to be released here. The error is dropped, and the pointer is cleared
    // either way.
    tra_->tra->release();
  }
  tra_->tra = nullptr;
}

}  // namespace lumenar::db
