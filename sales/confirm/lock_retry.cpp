#include "sales/confirm/lock_retry.h"

#include <random>
#include <thread>

#include "platform/db/error.h"

namespace lumenar::sales {
namespace {

// Pauses that triple each time and add up to the policy's total, each varied
// by up to a quarter either way: the first retry comes soon, since another
// terminal's posting holds its rows for a few milliseconds only.
std::chrono::milliseconds pause(const RetryPolicy& p, int attempt) {
  static thread_local std::minstd_rand random{std::random_device{}()};
  long long weights = 0, weight = 1, mine = 1;
  for (int k = 1; k <= p.retries; ++k, weight *= 3) {
    weights += weight;
    if (k == attempt) mine = weight;
  }
  const long long base = p.total.count() * mine / (weights > 0 ? weights : 1);
  std::uniform_int_distribution<long long> vary(-base / 4, base / 4);
  return std::chrono::milliseconds(base + vary(random));
}

}  // namespace

bool runWithLockRetry(const RetryPolicy& policy, const std::function<void()>& unit) {
  for (int attempt = 0;; ++attempt) {
    try {
      unit();
      return true;
    } catch (const db::DbError& e) {
      if (!e.isLockConflict()) throw;
      if (attempt >= policy.retries) return false;
    }
    const std::chrono::milliseconds wait = pause(policy, attempt + 1);
    if (policy.sleep)
      policy.sleep(wait);
    else
      std::this_thread::sleep_for(wait);
  }
}

}  // namespace lumenar::sales
