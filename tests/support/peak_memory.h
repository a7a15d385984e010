#pragma once
// The memory a piece of work takes at its peak, as the system counts it
// (getrusage's maximum resident set size), one process per measurement so
// the peak is that case's alone. Run the work as the statement of a death
// test in the "threadsafe" style, which starts the child as a fresh program
// (its peak begins with the program, not with what the test process holds):
//
//   GTEST_FLAG_SET(death_test_style, "threadsafe");
//   EXPECT_EXIT({ work(); test::exitWithPeakUnder(100); }, ::testing::ExitedWithCode(0), "");
//
// A child that went past the limit says its peak on its error stream, which
// the failed expectation shows.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace lumenar::test {

// Kilobytes, the unit getrusage gives on Linux.
inline long peakKilobytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Ends this process with status 0 when its peak stayed under the limit, else
// with status 1 after saying the peak.
[[noreturn]] inline void exitWithPeakUnder(long megabytes) {
  const long peak = peakKilobytes();
  if (peak < megabytes * 1024) ::_exit(0);
  std::fprintf(stderr, "pico de memória: %ld KB (limite %ld MB)\n", peak, megabytes);
  std::fflush(stderr);
  ::_exit(1);
}

}  // namespace lumenar::test
