// The benchmarks' entry: the console shows only the median of each
// benchmark's repetitions (its counters included), and the program ends
// with status 1 when any benchmark stopped with an error (a failed
// reference among them).
#include <benchmark/benchmark.h>

namespace {

class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> medians;
    for (const Run& r : runs) {
      failed = failed || r.error_occurred;
      if (r.run_type != Run::RT_Aggregate || r.aggregate_name == "median") medians.push_back(r);
    }
    if (!medians.empty()) ConsoleReporter::ReportRuns(medians);
  }
  bool failed = false;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.failed ? 1 : 0;
}
