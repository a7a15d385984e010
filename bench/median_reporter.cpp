#include "bench/median_reporter.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <string_view>

#include "bench/cpu_time.h"

namespace lumenar::bench {
namespace {

bool has(const Run& r, const char* counter) { return r.counters.count(counter) > 0; }

// Every repetition measured the figure and what it comes from.
bool measuredByAll(const std::vector<const Run*>& runs, const WorkedOut& w) {
  return std::all_of(runs.begin(), runs.end(), [&](const Run* r) {
    return has(*r, w.figure) && std::all_of(w.from.begin(), w.from.end(), [&](const char* f) { return has(*r, f); });
  });
}

}  // namespace

std::string cpuBeyondWall(const Run& run) {
  // A tenth for the clocks' own granularity and the process's other threads
  // (the reporter's, the engine's housekeeping) waking meanwhile.
  constexpr double kSlack = 1.10;
  const double threads = has(run, "threads") ? run.counters.at("threads").value : 1;
  for (const CpuBesideWall& p : kCpuBesideWall) {
    if (!has(run, p.cpu) || !has(run, p.wall)) continue;
    const double cpu = run.counters.at(p.cpu).value;
    const double wall = run.counters.at(p.wall).value;
    if (wall > 0 && cpu > wall * threads * kSlack)
      return std::string(p.cpu) + " " + std::to_string(cpu) + " passes " + p.wall + " " + std::to_string(wall) +
             " on " + std::to_string(static_cast<int>(threads)) + " thread(s): the two were measured over different spans";
  }
  return {};
}

void failWhereCpuBeyondWall(Run& run) {
  if (run.error_occurred) return;
  const std::string why = cpuBeyondWall(run);
  if (why.empty()) return;
  run.error_occurred = true;
  run.error_message = why;
}

Run medianRow(const std::vector<Run>& repetitions, Run median) {
  std::vector<const Run*> measured;
  for (const Run& r : repetitions)
    if (!r.error_occurred) measured.push_back(&r);
  if (measured.empty()) return median;
  std::set<std::string_view> done;
  for (const WorkedOut& w : kWorkedOut) {
    if (done.count(w.figure) || !has(median, w.figure) || !measuredByAll(measured, w)) continue;
    std::vector<const Run*> sorted = measured;
    // A figure that is no number sorts last.
    const auto value = [&](const Run* r) {
      const double v = r->counters.at(w.figure).value;
      return std::isnan(v) ? HUGE_VAL : v;
    };
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Run* a, const Run* b) { return value(a) < value(b); });
    const Run& pick = *sorted[(sorted.size() - 1) / 2];
    median.counters[w.figure] = pick.counters.at(w.figure);
    for (const char* f : w.from) median.counters[f] = pick.counters.at(f);
    if (std::string_view(w.figure) == "ratio") {
      median.iterations = pick.iterations;
      median.real_accumulated_time = pick.real_accumulated_time;
      median.cpu_accumulated_time = pick.cpu_accumulated_time;
    }
    done.insert(w.figure);
  }
  return median;
}

bool MedianReporter::ReportContext(const Context& context) {
  const bool ok = ConsoleReporter::ReportContext(context);
  GetErrorStream() << "Processors: " << allowedProcessors() << " (of " << context.cpu_info.num_cpus << ")\n";
  return ok;
}

// The library hands over a benchmark's repetitions first, then its
// aggregates when there are any.
void MedianReporter::ReportRuns(const std::vector<Run>& runs) {
  const bool aggregates = !runs.empty() && runs.front().run_type == Run::RT_Aggregate;
  if (!aggregates) {
    flush(true);  // the repetitions before them came without aggregates
    repetitions_ = runs;
    // Each repetition is checked, not the median row: that one sets the
    // processor time of one repetition beside the wall time of another.
    for (Run& r : repetitions_) {
      failWhereCpuBeyondWall(r);
      failed = failed || r.error_occurred;
    }
    return;
  }
  const std::vector<Run> repetitions = repetitions_;
  flush(false);
  std::vector<Run> medians;
  for (const Run& r : runs)
    if (r.aggregate_name == "median") medians.push_back(medianRow(repetitions, r));
  if (!medians.empty()) ConsoleReporter::ReportRuns(medians);
}

void MedianReporter::Finalize() {
  flush(true);
  ConsoleReporter::Finalize();
}

void MedianReporter::flush(bool all) {
  std::vector<Run> shown;
  for (const Run& r : repetitions_)
    if (all || r.error_occurred) shown.push_back(r);
  repetitions_.clear();
  if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
}

}  // namespace lumenar::bench
