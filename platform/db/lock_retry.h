#pragma once
// Running a unit of work again when it met another terminal's uncommitted
// change (the shared transaction never waits for a lock): the unit is undone
// by its own savepoint, and after a pause, growing each time and varied so
// terminals that met do not meet again in step, it runs once more, until the
// pauses add up to the policy's total.
#include <chrono>
#include <functional>
#include <string>

namespace lumenar::db {

struct RetryPolicy {
  // The pauses stop once they add up to this: eight terminals confirming at
  // once all get through well within it.
  std::chrono::milliseconds total{10000};
  std::chrono::milliseconds first{20};                   // the first pause, before variation
  std::chrono::milliseconds longest{800};                // no pause grows beyond this
  std::function<void(std::chrono::milliseconds)> sleep;  // empty: the thread sleeps
};

// Runs unit; a lock conflict runs it again as the policy allows. Gives false
// when the last run still met a conflict; any other error goes to the caller.
bool runWithLockRetry(const RetryPolicy& policy, const std::function<void()>& unit);

class Transaction;
class DbError;

// What a unit that met another terminal's lock tells the user when it is not run again.
inline constexpr const char* kRowInUse = "Registro em uso por outro usuário";

// The text a failed unit shows: kRowInUse for a lock conflict, the error's own otherwise.
std::string unitFailureText(const DbError& error);

inline constexpr const char* kBusyTryAgain = "Registro em uso por outro usuário. Tente novamente.";

// One action's unit of work on its own savepoint of tr, committed (retaining)
// when it ends: a lock conflict runs it again as runWithLockRetry does, any
// other DbError undoes it. Gives that error's text, kBusyTryAgain when the
// conflicts outlasted the policy, or empty when the unit was committed.
std::string runCommittedUnit(Transaction& tr, const std::function<void()>& unit, const RetryPolicy& policy = {});

}  // namespace lumenar::db
