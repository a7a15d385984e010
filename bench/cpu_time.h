#pragma once
// Processor time of this process, for benchmarks whose reference runs in the
// same process one after the other (the engine is embedded: its work on a
// statement runs on the thread that sent it). Beside the wall time, it
// leaves out the waits a busy machine adds to either side.
#include <time.h>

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

}  // namespace lumenar::bench
