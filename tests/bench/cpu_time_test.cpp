// A benchmark's side timed on one stopwatch: what it leaves out of its wall
// time (set-up before, rows put back after, the pauses between its runs) is
// left out of its processor time too; and the processors a benchmark ran on
// are named as taskset names them.
#include "bench/cpu_time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace lumenar::bench {
namespace {

// Keeps the processor busy for that much of this process's processor time,
// however long the machine makes it wait.
void burn(double seconds) {
  const double until = processCpuSeconds() + seconds;
  volatile double x = 1;
  while (processCpuSeconds() < until) x = x * 1.0000001 + 1e-9;
}

TEST(Stopwatch, ProcessorTimeLeavesOutWhatTheWallTimeLeavesOut) {
  // Milliseconds of made-up work: untimed before each run, timed, untimed
  // after each run, and the runs of one side.
  struct Case {
    const char* what;
    double before, timed, after;
    int runs;
  };
  const Case cases[] = {
      {"set-up before the timed part", 60, 15, 0, 1},
      {"rows put back after it", 0, 15, 60, 1},
      {"runs with a reset between them", 20, 5, 20, 4},
      {"nothing left out", 0, 40, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stopwatch watch(Stopwatch::Paused);
    for (int i = 0; i < c.runs; ++i) {
      burn(c.before / 1e3);
      watch.resume();
      burn(c.timed / 1e3);
      watch.pause();
      burn(c.after / 1e3);
    }
    const Spent spent = watch.stop();
    const double timed = c.timed * c.runs / 1e3;
    const double untimed = (c.before + c.after) * c.runs / 1e3;
    EXPECT_GE(spent.cpu, timed * 0.99);
    // The clocks' own reads and the pauses' edges, never the untimed work.
    EXPECT_LT(spent.cpu, timed + 0.005 + untimed * 0.25);
    // One thread worked: its processor time cannot pass the wall time it was
    // measured beside.
    EXPECT_LE(spent.cpu, spent.wall * 1.05 + 0.001);
  }
}

TEST(Stopwatch, ASideSharesItsSpansOutPerRunAndSaysWhenItFailed) {
  Stopwatch watch;
  burn(0.02);
  Spent perRun = watch.stop() / 4;
  EXPECT_NEAR(perRun.cpu, 0.005, 0.002);
  EXPECT_GT(perRun.wall, 0);
  EXPECT_FALSE(perRun.failed());
  Spent sum;
  sum += perRun;
  sum += perRun;
  EXPECT_DOUBLE_EQ(sum.cpu, perRun.cpu * 2);
  EXPECT_TRUE(Spent::failure().failed());
  // A side that timed nothing (a warm-up that returns no time) has not failed.
  EXPECT_FALSE(Spent{}.failed());
  // Paused or resumed twice, a stopwatch counts each span once.
  Stopwatch twice(Stopwatch::Paused);
  twice.pause();
  twice.resume();
  twice.resume();
  burn(0.01);
  twice.pause();
  twice.pause();
  burn(0.02);
  EXPECT_NEAR(twice.spent().cpu, 0.01, 0.004);
}

TEST(Processors, ListedAsTasksetListsThem) {
  struct Case {
    std::vector<int> processors;
    const char* listed;
  };
  const Case cases[] = {
      {{}, ""},
      {{3}, "3"},
      {{6, 7}, "6,7"},
      {{4, 5, 6, 7}, "4-7"},
      {{0, 2, 3, 4, 7}, "0,2-4,7"},
      {{0, 1, 2, 3, 4, 5, 6, 7}, "0-7"},
  };
  for (const Case& c : cases) EXPECT_EQ(processorRanges(c.processors), c.listed);
  // The list and the count name the same processors.
  const std::string listed = allowedProcessors();
  int counted = 0;
  for (std::size_t from = 0; from <= listed.size();) {
    const std::size_t comma = std::min(listed.find(',', from), listed.size());
    const std::string part = listed.substr(from, comma - from);
    const std::size_t dash = part.find('-');
    counted += dash == std::string::npos ? 1 : std::stoi(part.substr(dash + 1)) - std::stoi(part) + 1;
    from = comma + 1;
  }
  EXPECT_EQ(counted, allowedProcessorCount()) << listed;
}

}  // namespace
}  // namespace lumenar::bench
