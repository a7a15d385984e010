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
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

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

// Starts the peak over, for a piece of work that follows others in the same
// process (a save after the report it saves was made): what the process
// freed goes back to the system, so work that reuses it counts, and the peak
// the system keeps becomes what the process holds now (Linux's clear_refs).
// Returns that peak in kilobytes, or 0, after saying why, where the system
// would not start it over.
inline long restartPeak() {
  ::malloc_trim(0);
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5" << std::flush;
  if (!clear) {
    std::fprintf(stderr, "o pico de memória não pôde ser recomeçado (/proc/self/clear_refs)\n");
    return 0;
  }
  return peakKilobytes();
}

// The same for a piece of work that starts after others: status 0 when the
// peak rose by less than megabytes above since (restartPeak() before the
// work), else status 1 after saying both peaks.
[[noreturn]] inline void exitWithPeakGrowthUnder(long since, long megabytes) {
  const long peak = peakKilobytes();
  if (peak - since < megabytes * 1024) ::_exit(0);
  std::fprintf(stderr, "pico de memória: %ld KB, antes %ld KB (limite %ld MB acima)\n", peak, since, megabytes);
  std::fflush(stderr);
  ::_exit(1);
}

}  // namespace lumenar::test
