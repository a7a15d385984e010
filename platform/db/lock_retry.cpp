#include "platform/db/lock_retry.h"

#include <algorithm>
#include <random>
#include <thread>

#include "platform/db/error.h"
#include "platform/db/savepoint.h"
#include "platform/db/transaction.h"

namespace lumenar::db {
namespace {

// The pause before run attempt + 1: doubling from the first up to the longest,
// then taken between half and the whole of it at random. The first retry
// comes soon, since another terminal's posting holds its rows for a few
// milliseconds only; the spread keeps terminals that met from meeting again.
std::chrono::milliseconds pause(const RetryPolicy& p, int attempt) {
  static thread_local std::minstd_rand random{std::random_device{}()};
  long long base = std::max<long long>(1, p.first.count());
  for (int k = 1; k < attempt && base < p.longest.count(); ++k) base *= 2;
  base = std::min<long long>(base, std::max<long long>(1, p.longest.count()));
  std::uniform_int_distribution<long long> vary(base / 2, base);
  return std::chrono::milliseconds(vary(random));
}

}  // namespace

bool runWithLockRetry(const RetryPolicy& policy, const std::function<void()>& unit) {
  std::chrono::milliseconds paused{0};
  for (int attempt = 1;; ++attempt) {
    try {
      unit();
      return true;
    } catch (const DbError& e) {
      if (!e.isLockConflict()) throw;
      if (paused >= policy.total) return false;
    }
    const std::chrono::milliseconds wait = std::min(pause(policy, attempt), policy.total - paused);
    paused += wait;
    if (policy.sleep)
      policy.sleep(wait);
    else
      std::this_thread::sleep_for(wait);
  }
}

std::string runCommittedUnit(Transaction& tr, const std::function<void()>& unit, const RetryPolicy& policy) {
  std::string failure;
  const bool ran = runWithLockRetry(policy, [&] {
    failure.clear();
    Savepoint point(tr);
    try {
      unit();
    } catch (const DbError& e) {
      if (e.isLockConflict()) throw;
      point.rollback();
      failure = e.what();
      return;
    }
    tr.commitRetaining();
    point.endedByCommit();
  });
  return ran ? failure : kBusyTryAgain;
}

std::string unitFailureText(const DbError& error) { return error.isLockConflict() ? kRowInUse : error.what(); }

}  // namespace lumenar::db
