#pragma once
// Benchmarks that set the project against a reference measured in the same
// run. Each repetition times a batch of our operation and a batch of the
// reference's, and reports both times per operation and their ratio; every
// benchmark runs kRepetitions repetitions and only the medians are printed
// (median_main.cpp).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>

namespace lumenar::bench {

using Clock = std::chrono::steady_clock;

inline double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Stops the benchmark with why it failed (the program then ends with status
// 1); the text is kept for the reporter and for RepetitionGuard.
inline std::string& lastFailure() {
  static std::string kept;
  return kept;
}
inline void fail(benchmark::State& state, std::string why) {
  lastFailure() = std::move(why);
  state.SkipWithError(lastFailure().c_str());
}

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

// ours_cpu_us and ref_cpu_us, the processor time per operation of each side,
// and cpu_ratio = ours / reference, printed together so the ratio is the one
// of the times beside it (median_reporter.h); nothing when the reference
// measured no processor time.
inline void reportCpuComparison(benchmark::State& state, double ours, double reference, double operations) {
  if (!(reference > 0) || !(operations > 0)) return;
  state.counters["ours_cpu_us"] = ours / operations * 1e6;
  state.counters["ref_cpu_us"] = reference / operations * 1e6;
  state.counters["cpu_ratio"] = ours / reference;
}

// Alternates our operation and the reference's one by one, so both meet the
// same load of the machine; the benchmark's own time is ours. Each runs once
// untimed first, so both start the timed runs equally warm.
template <class Ours, class Reference>
void compareBatches(benchmark::State& state, int batch, Ours&& ours, Reference&& reference) {
  ours();
  reference();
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

// The repetitions of a LUMENAR_BENCH benchmark; median_main.cpp prints their
// median (and every repetition that failed).
inline constexpr int kRepetitions = 5;

// kRepetitions, or the count LUMENAR_BENCH_REPETITIONS sets (a whole number
// from 1 to 100): a single repetition of the largest shop's listings takes
// the better part of an hour, and a run that has one hour prints one
// repetition as it ran rather than none.
inline int repetitionsFrom(const char* set) {
  if (!set || !*set) return kRepetitions;
  char* end = nullptr;
  const long n = std::strtol(set, &end, 10);
  return *end == '\0' && n >= 1 && n <= 100 ? static_cast<int>(n) : kRepetitions;
}
inline int repetitions() {
  static const int count = repetitionsFrom(std::getenv("LUMENAR_BENCH_REPETITIONS"));
  return count;
}

// A repetition failed after others of the same benchmark had run.
class RepetitionFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The repetitions of one benchmark. The benchmark library takes a mixture of
// failed repetitions and ones that ran badly: its medians read what the first
// repetition left (a failed first one beside later ones that ran ended the
// whole process in SIGSEGV) and abort on a failed later one. So once the
// first repetition failed, the later ones of the same arguments fail at once,
// naming it; a later repetition that fails throws RepetitionFailed with its
// reason, which median_main.cpp prints before it ends with status 1. The
// library runs the repetitions of one set of arguments one after the other,
// so the count of calls tells the set and the repetition.
class RepetitionGuard {
 public:
  RepetitionGuard(std::string name, int repetitions) : name_(std::move(name)), repetitions_(repetitions) {}

  template <class Run>
  void operator()(benchmark::State& state, Run&& run) {
    const int set = calls_ / repetitions_, repetition = calls_ % repetitions_;
    ++calls_;
    if (set == failedSet_) {
      state.SkipWithError("its first repetition failed (the reason above)");
      return;
    }
    lastFailure().clear();
    run(state);
    if (!state.error_occurred()) return;
    if (repetition == 0) {
      failedSet_ = set;
      return;
    }
    throw RepetitionFailed(name_ + ": repetition " + std::to_string(repetition + 1) + " of " +
                           std::to_string(repetitions_) +
                           " failed: " + (lastFailure().empty() ? "(no reason given)" : lastFailure()));
  }

 private:
  std::string name_;
  int repetitions_;
  int calls_ = 0;
  int failedSet_ = -1;
};

template <void (*Benchmark)(benchmark::State&)>
void guardedRepetition(benchmark::State& state, const char* name) {
  static RepetitionGuard guard(name, repetitions());
  guard(state, Benchmark);
}

}  // namespace lumenar::bench

// repetitions() repetitions, the time being what the benchmark sets.
#define LUMENAR_BENCH(fn)                                                                                            \
  BENCHMARK_PRIVATE_DECLARE(fn) = ::benchmark::RegisterBenchmark(#fn, &::lumenar::bench::guardedRepetition<fn>, #fn) \
                                      ->UseManualTime()                                                              \
                                      ->Repetitions(::lumenar::bench::repetitions())                                 \
                                      ->Unit(benchmark::kMillisecond)
