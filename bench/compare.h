#pragma once
// Benchmarks that set the project against a reference measured in the same
// run. Each repetition times a batch of our operation and a batch of the
// reference's, and reports both times per operation and their ratio; every
// benchmark runs five repetitions and only the medians are printed
// (median_main.cpp).
#include <benchmark/benchmark.h>

#include <chrono>

namespace lumenar::bench {

using Clock = std::chrono::steady_clock;

inline double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// ours_us and ref_us per operation, and ratio = ours / reference. A
// reference that took no time measured nothing: the benchmark fails rather
// than print a ratio of infinity.
inline void reportComparison(benchmark::State& state, double ours, double reference, double operations) {
  if (!(reference > 0) || !(operations > 0)) {
    state.SkipWithError("the reference measured no time: nothing to compare with");
    return;
  }
  state.counters["ours_us"] = ours / operations * 1e6;
  state.counters["ref_us"] = reference / operations * 1e6;
  state.counters["ratio"] = ours / reference;
}

// Alternates our operation and the reference's one by one, so both meet the
// same load of the machine; the benchmark's own time is ours.
template <class Ours, class Reference>
void compareBatches(benchmark::State& state, int batch, Ours&& ours, Reference&& reference) {
  double a = 0, b = 0, operations = 0;
  for (auto _ : state) {
    double iteration = 0;
    for (int i = 0; i < batch; ++i) {
      Clock::time_point t0 = Clock::now();
      ours();
      Clock::time_point t1 = Clock::now();
      reference();
      Clock::time_point t2 = Clock::now();
      iteration += seconds(t1 - t0);
      b += seconds(t2 - t1);
    }
    a += iteration;
    operations += batch;
    state.SetIterationTime(iteration);
  }
  reportComparison(state, a, b, operations);
}

}  // namespace lumenar::bench

// Five repetitions, medians only, the time being what the benchmark sets.
#define LUMENAR_BENCH(fn)                                                                             \
  BENCHMARK(fn)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)
