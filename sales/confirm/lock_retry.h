#pragma once
// Running a unit of work again when it met another terminal's uncommitted
// change (the shared transaction never waits for a lock): the unit is undone
// by its own savepoint, and after a short pause, growing each time and
// varied so two terminals do not meet again in step, it runs once more.
#include <chrono>
#include <functional>

namespace lumenar::sales {

struct RetryPolicy {
  int retries = 5;                                       // runs after the first
  std::chrono::milliseconds total{2000};                 // about the time all the pauses take
  std::function<void(std::chrono::milliseconds)> sleep;  // empty: the thread sleeps
};

// Runs unit; a lock conflict runs it again as the policy allows. Gives false
// when the last run still met a conflict; any other error goes to the caller.
bool runWithLockRetry(const RetryPolicy& policy, const std::function<void()>& unit);

}  // namespace lumenar::sales
