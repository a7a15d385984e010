#pragma once
// The benchmarks' console reporter (median_main.cpp): for a benchmark of
// several repetitions one row, its median; a benchmark of one repetition as
// it ran; every repetition that failed, with its reason.
//
// A figure worked out from others (a ratio, the memory margin) is printed
// with the figures it was worked out from as one repetition measured them:
// the repetition whose figure is the median (the lower middle one of an even
// count). The medians of each counter taken one by one would print, beside a
// ratio, times of other repetitions, so that the ratio could say the opposite
// of the times printed next to it. The row's time is that of the repetition
// whose "ratio" is printed; counters no figure is worked out from stay the
// medians of their own.
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace lumenar::bench {

using Run = benchmark::BenchmarkReporter::Run;

// A figure of a row and the counters it is worked out from; a benchmark
// prints one of the groups named for it.
struct WorkedOut {
  const char* figure;
  std::initializer_list<const char*> from;
};
inline constexpr WorkedOut kWorkedOut[] = {
    {"ratio", {"ours_us", "ref_us"}},          // compare.h: ours / reference per operation
    {"ratio", {"ours_s", "ref_s"}},            // heavy reports: wall time
    {"ratio", {"row90k_us", "row1k_us"}},      // the dataset's late rows against its early ones
    {"cpu_ratio", {"ours_cpu_us", "ref_cpu_us"}},
    {"cpu_ratio", {"ours_cpu_s", "ref_cpu_s"}},
    {"mem_margin_mb", {"ref_mb", "start_mb", "ours_mb"}},
    {"export_over_mb", {"export_mb", "preview_mb"}},  // heavy reports: what the save adds to the preview
};

// Processor time beside the wall time it was measured with: a side's
// processor time can pass its wall time only by the threads it ran on
// ("threads" counter; 1 when the benchmark names none, its engine working on
// the thread that calls it). A row that says more measured the two over
// different spans, and its ratio says nothing.
struct CpuBesideWall {
  const char* cpu;
  const char* wall;
};
inline constexpr CpuBesideWall kCpuBesideWall[] = {
    {"ours_cpu_us", "ours_us"},
    {"ref_cpu_us", "ref_us"},
    {"ours_cpu_s", "ours_s"},
    {"ref_cpu_s", "ref_s"},
};

// Why a run's processor and wall times cannot both be right; empty when
// they can.
std::string cpuBeyondWall(const Run& run);

// The row that stands for a benchmark's repetitions: the library's median row
// with each worked-out figure, and the figures it comes from, taken from the
// repetition whose figure is the median (failed repetitions left out).
Run medianRow(const std::vector<Run>& repetitions, Run median);

// A repetition whose times contradict each other is reported as failed,
// with the reason (cpuBeyondWall).
void failWhereCpuBeyondWall(Run& run);

class MedianReporter : public benchmark::ConsoleReporter {
 public:
  using ConsoleReporter::ConsoleReporter;
  // The library's context, and the processors the benchmark may run on.
  bool ReportContext(const Context& context) override;
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;
  bool failed = false;

 private:
  // The repetitions held back: all of them when no median stands for them,
  // else the failed ones.
  void flush(bool all);
  std::vector<Run> repetitions_;
};

}  // namespace lumenar::bench
