// The benchmarks' entry: the console shows the median of each benchmark's
// repetitions (its counters included), a benchmark of one repetition as it
// ran, and every repetition that failed, with its reason; the program ends
// with status 1 when any benchmark failed (a failed reference among them),
// at once when a repetition failed after others had run (compare.h).
// Benchmarks are registered without "aggregates only", which would hide a
// failed repetition once the others gave a median: the library hands over a
// benchmark's repetitions first, then its aggregates when there are any.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/compare.h"

namespace {

class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    const bool aggregates = !runs.empty() && runs.front().run_type == Run::RT_Aggregate;
    if (!aggregates) {
      flush(true);  // the repetitions before them came without aggregates
      for (const Run& r : runs) failed = failed || r.error_occurred;
      repetitions_ = runs;
      return;
    }
    flush(false);
    std::vector<Run> medians;
    for (const Run& r : runs)
      if (r.aggregate_name == "median") medians.push_back(r);
    if (!medians.empty()) ConsoleReporter::ReportRuns(medians);
  }
  void Finalize() override {
    flush(true);
    ConsoleReporter::Finalize();
  }
  bool failed = false;

 private:
  // The repetitions held back: all of them when no median stands for them,
  // else the failed ones.
  void flush(bool all) {
    std::vector<Run> shown;
    for (const Run& r : repetitions_)
      if (all || r.error_occurred) shown.push_back(r);
    repetitions_.clear();
    if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
  }
  std::vector<Run> repetitions_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MedianReporter reporter;
  try {
    benchmark::RunSpecifiedBenchmarks(&reporter);
  } catch (const lumenar::bench::RepetitionFailed& e) {
    reporter.Finalize();
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  benchmark::Shutdown();
  return reporter.failed ? 1 : 0;
}
