/*
 * Keeps the pointer to the one installed log and counts cursor fetches in it. Scope installs a log
 * and Untimed marks a stretch of it, both restoring the earlier state on exit, so nested ones must
 * end in reverse order. A FetchCounter remembers its step by index and the log's serial, since the
 * step vector may move or be cleared.
 */
#include "platform/db/statement_log.h"

namespace lumenar::db {
namespace {
StatementLog* installed = nullptr;
// A benchmark's measured run logs a few thousand steps: room made for them
// at the start spares the run the copies of a growing log.
constexpr std::size_t kRoomForSteps = 4096;
}

StatementLog* statementLog() { return installed; }

StatementLog::Scope::Scope(StatementLog& log) : previous_(installed) {
  // Clearing also raises the serial, which tells cursors opened under the previous record that
  // their step index no longer holds.
  log.clear();
  log.steps.reserve(kRoomForSteps);
  installed = &log;
}

StatementLog::Scope::~Scope() { installed = previous_; }

StatementLog::Untimed::Untimed() : log_(installed) {
  if (!log_) return;
  was_ = log_->paused;
  log_->paused = true;
}

StatementLog::Untimed::~Untimed() {
  if (log_) log_->paused = was_;
}

void FetchCounter::opened() {
  log_ = installed && !installed->steps.empty() ? installed : nullptr;
  if (!log_) return;
  const LoggedStep& open = installed->steps.back();
  serial_ = installed->serial;
  step_ = installed->steps.size() - 1;
  statement_ = open.statement;
  transaction_ = open.transaction;
}

void FetchCounter::fetched() {
  if (!log_ || installed != log_) return;
  if (installed->serial != serial_) {
    LoggedStep& more = installed->steps.emplace_back();
    more.kind = LoggedStep::Kind::Fetch;
    more.statement = statement_;
    more.transaction = transaction_;
    more.untimed = installed->paused;
    // Taking over the new serial and index makes the cursor's later rows count in this same Fetch
    // step instead of adding one for each row.
    serial_ = installed->serial;
    step_ = installed->steps.size() - 1;
  }
  if (step_ >= installed->steps.size()) return;
  ++installed->steps[step_].fetches;
}

}  // namespace lumenar::db
