// A confirmation that meets another terminal's rows tries again after pauses
// that grow (doubling, varied at random, none over the longest) until they
// add up to about ten seconds; then it gives up and the user is asked to
// confirm again.
#include <gtest/gtest.h>

#include <vector>

#include "platform/db/error.h"
#include "platform/db/lock_retry.h"

namespace lumenar::db {
namespace {

const db::DbError kLockConflict("lock conflict on no wait transaction", -901, {335544345});

TEST(LockRetry, PausesGrowUpToTheLongestAndStopAtTheTotal) {
  std::vector<long long> pauses;
  RetryPolicy policy;
  policy.sleep = [&](std::chrono::milliseconds m) { pauses.push_back(m.count()); };
  int runs = 0;
  EXPECT_FALSE(runWithLockRetry(policy, [&] {
    ++runs;
    throw kLockConflict;
  }));
  long long sum = 0;
  for (long long p : pauses) sum += p;
  EXPECT_EQ(sum, 10000) << "the pauses take about ten seconds";
  EXPECT_EQ(runs, static_cast<int>(pauses.size()) + 1);
  ASSERT_GE(pauses.size(), 12u);
  EXPECT_LE(pauses.front(), 20);
  EXPECT_GE(pauses.front(), 10);
  for (long long p : pauses) EXPECT_LE(p, 800);
  EXPECT_GE(pauses[6], 400) << "the seventh pause has grown to the longest's range";
}

TEST(LockRetry, ARunThatGetsThroughEndsTheRetriesAndOtherErrorsGoOn) {
  RetryPolicy policy;
  int slept = 0;
  policy.sleep = [&](std::chrono::milliseconds) { ++slept; };
  int runs = 0;
  EXPECT_TRUE(runWithLockRetry(policy, [&] {
    if (++runs < 4) throw kLockConflict;
  }));
  EXPECT_EQ(runs, 4);
  EXPECT_EQ(slept, 3);
  EXPECT_THROW(runWithLockRetry(policy, [] { throw db::DbError("disk full"); }), db::DbError);
}

}  // namespace
}  // namespace lumenar::db
