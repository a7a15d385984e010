#pragma once
// Processor time of this process, for benchmarks whose reference runs in the
// same process one after the other (the engine is embedded: its work on a
// statement runs on the thread that sent it). Beside the wall time, it
// leaves out the waits a busy machine adds to either side.
#include <time.h>

#include <cstdlib>
#include <string_view>
#include <utility>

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

// Runs f and adds the processor time it took to into; gives what f gives.
template <class F>
auto addCpu(double& into, F&& f) {
  const double t0 = processCpuSeconds();
  auto result = f();
  into += processCpuSeconds() - t0;
  return result;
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

// addCpu that callgrind counts when its side is the one profiled.
template <class F>
auto addProfiledCpu(bool counted, double& into, F&& f) {
  if (counted) LUMENAR_CALLGRIND_TOGGLE();
  auto result = addCpu(into, f);
  if (counted) LUMENAR_CALLGRIND_TOGGLE();
  return result;
}

// addCpu for the program's side: only what runs here is counted, so the
// program's own steps between engine calls can be weighed apart from the
// reference and the set-up.
template <class F>
auto addProgramCpu(double& into, F&& f) {
  return addProfiledCpu(!profilingReference(), into, std::forward<F>(f));
}

// addCpu for the reference's side (the replay), counted under
// LUMENAR_PROFILE_SIDE=reference.
template <class F>
auto addReferenceCpu(double& into, F&& f) {
  return addProfiledCpu(profilingReference(), into, std::forward<F>(f));
}

}  // namespace lumenar::bench
