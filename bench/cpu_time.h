#pragma once
// Wall and processor time of this process, measured together, for
// benchmarks whose reference runs in the same process one after the other
// (the engine is embedded: its work on a statement runs on the thread that
// sent it). Beside the wall time, processor time leaves out the waits a busy
// machine adds to either side.
#include <sched.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define LUMENAR_CALLGRIND_TOGGLE() CALLGRIND_TOGGLE_COLLECT
#else
#define LUMENAR_CALLGRIND_TOGGLE() ((void)0)
#endif

namespace lumenar::bench {

inline double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// What one side of a comparison spent, wall and processor seconds over the
// same spans. A negative wall time: the side stopped the benchmark with its
// own error.
struct Spent {
  double wall = 0;
  double cpu = 0;

  static Spent failure() { return {-1, 0}; }
  bool failed() const { return wall < 0; }
  Spent& operator+=(const Spent& other) {
    wall += other.wall;
    cpu += other.cpu;
    return *this;
  }
  Spent operator/(double n) const { return {wall / n, cpu / n}; }
};

// Times spans of wall and processor time as one: both start and pause
// together, so whatever a benchmark leaves out of its wall time (set-up, a
// document put back as it was, rows written back, a warm-up) is left out of
// its processor time too. A side timed on one clock and weighed on another
// printed processor times that held its set-up beside wall times that did
// not.
class Stopwatch {
 public:
  enum State { Running, Paused };
  explicit Stopwatch(State state = Running) {
    if (state == Running) resume();
  }
  // Starts a span; nothing when one is running.
  void resume() {
    if (running_) return;
    running_ = true;
    wall0_ = std::chrono::steady_clock::now();
    cpu0_ = processCpuSeconds();
  }
  // Ends the running span; nothing when none is.
  void pause() {
    if (!running_) return;
    spent_.cpu += processCpuSeconds() - cpu0_;
    spent_.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0_).count();
    running_ = false;
  }
  // The spans so far, a running one up to now.
  Spent spent() const {
    if (!running_) return spent_;
    Spent now = spent_;
    now.cpu += processCpuSeconds() - cpu0_;
    now.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0_).count();
    return now;
  }
  // Pauses, and gives the spans so far.
  Spent stop() {
    pause();
    return spent_;
  }

 private:
  bool running_ = false;
  std::chrono::steady_clock::time_point wall0_{};
  double cpu0_ = 0;
  Spent spent_;
};

// Processors as taskset writes them: runs of three or more as a range,
// "4-7", the others one by one, "0,2,6,7"; in increasing order.
inline std::string processorRanges(const std::vector<int>& processors) {
  std::string text;
  for (std::size_t i = 0; i < processors.size();) {
    std::size_t j = i;
    while (j + 1 < processors.size() && processors[j + 1] == processors[j] + 1) ++j;
    if (!text.empty()) text += ',';
    if (j - i >= 2) {
      text += std::to_string(processors[i]) + '-' + std::to_string(processors[j]);
    } else {
      for (std::size_t k = i; k <= j; ++k) text += (k > i ? "," : "") + std::to_string(processors[k]);
    }
    i = j + 1;
  }
  return text;
}

// The processors this process may run on (taskset's list), a figure's
// context: a benchmark pinned to two of eight runs beside other work on the
// rest.
inline std::string allowedProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return "?";
  std::vector<int> processors;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &set)) processors.push_back(cpu);
  return processorRanges(processors);
}

// How many processors this process may run on: the most a whole process
// measured from outside (its every thread, user and system) can keep busy at
// once, so the bound of its processor time beside its wall time.
inline int allowedProcessorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  const int count = CPU_COUNT(&set);
  return count > 0 ? count : 1;
}

// Which side a callgrind run counts: the program's, or with
// LUMENAR_PROFILE_SIDE=reference in the environment the reference's, so the
// instructions of both can be set side by side from two runs of
//   valgrind --tool=callgrind --collect-atstart=no build/bench/NAME
inline bool profilingReference() {
  static const bool reference = [] {
    const char* side = std::getenv("LUMENAR_PROFILE_SIDE");
    return side && std::string_view(side) == "reference";
  }();
  return reference;
}

// Runs f, counted by callgrind when its side is the one profiled; gives what
// f gives.
template <class F>
auto profiled(bool counted, F&& f) {
  if (counted) LUMENAR_CALLGRIND_TOGGLE();
  auto result = f();
  if (counted) LUMENAR_CALLGRIND_TOGGLE();
  return result;
}

// The program's side (the default profile), so its own steps between engine
// calls can be weighed apart from the reference and the set-up.
template <class F>
auto programSide(F&& f) {
  return profiled(!profilingReference(), std::forward<F>(f));
}

// The reference's side (the replay), counted under
// LUMENAR_PROFILE_SIDE=reference.
template <class F>
auto referenceSide(F&& f) {
  return profiled(profilingReference(), std::forward<F>(f));
}

}  // namespace lumenar::bench
