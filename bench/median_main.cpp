// The benchmarks' entry: the console shows each benchmark through
// MedianReporter (median_reporter.h: the median of its repetitions, a
// worked-out figure beside the figures of the repetition it came from), and
// every repetition that failed, with its reason; the program ends with
// status 1 when any benchmark failed (a failed reference among them), at
// once when a repetition failed after others had run (compare.h).
// Benchmarks are registered without "aggregates only", which would hide a
// failed repetition once the others gave a median.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>

#include "bench/compare.h"
#include "bench/median_reporter.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Colours only on a terminal: an output kept in a file beside the
  // benchmarks page reads as plain text.
  lumenar::bench::MedianReporter reporter(::isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                                   : benchmark::ConsoleReporter::OO_Tabular);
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
