// The heavy reports of the reports window (stock totalization, sales average,
// best sellers, collection list, forecast) at two shop sizes, each printed by
// a process of its own through the program's path (heavy_report_run: panel,
// statement, layout, the preview's first page), beside the reference client
// replaying every statement that process sent, also a process of its own
// (replay_run). Prints both times, their ratio, both peak memories, what the
// program held for the pages while the preview showed, and isql-fb running
// the panel's statement as a second figure (isql_s, isql_mb). Goals: a ratio
// within 1.2, and a peak within 1.5 times the reference's plus 50 MB
// (mem_margin_mb not below 0).
// Run by hand:
//   build/bench/heavy_reports_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

#include "bench/child_process.h"
#include "bench/compare.h"
#include "bench/heavy_reports.h"
#include "platform/db/embedded.h"
#include "tests/support/test_db.h"

namespace {
using namespace lumenar;
namespace fs = std::filesystem;

constexpr int kSizes[] = {10000, 50000};

// One shop file per size, made once per run by a process of its own, so the
// processes measured are the only ones that open it; removed at the end.
const std::string& shop(int products) {
  struct Shops : std::map<int, std::string> {
    ~Shops() {
      for (const auto& [size, path] : *this) fs::remove(path);
    }
  };
  static Shops shops;
  std::string& path = shops[products];
  if (path.empty()) {
    // isql-fb then runs on the program's engine configuration and lock folder.
    test::prepareTestEnvironment();
    db::prepareEmbeddedEngine();
    const fs::path file = test::scratchDir() / ("heavy-reports-" + std::to_string(products) + ".fdb");
    const fs::path log = test::scratchDir() / "heavy_report_shop.err";
    if (!bench::runChild({HEAVY_REPORT_RUN, "--shop", std::to_string(products), file.string()}, {}, "/dev/null",
                         log.string())
             .ok())
      throw std::runtime_error("the shop could not be made; see " + log.string());
    path = file.string();
  }
  return path;
}

// "pages=12 heap_mb=3.4" as the two numbers.
void readProgramLine(const fs::path& file, double& pages, double& heap) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  std::sscanf(line.c_str(), "pages=%lf heap_mb=%lf", &pages, &heap);
}

void BM_HeavyReport(benchmark::State& state, const char* report) {
  const int products = static_cast<int>(state.range(0));
  const std::string& database = shop(products);
  const fs::path dir = test::scratchDir();
  const std::string script = (dir / "heavy_report.sql").string();
  const std::string out = (dir / "heavy_report.out").string(), err = (dir / "heavy_report.err").string();
  double pages = 0, heap = 0;
  bench::ChildRun ours, theirs, isql;
  for (auto _ : state) {
    ours = bench::runChild({HEAVY_REPORT_RUN, database, report, script}, {}, out, err);
    if (!ours.ok()) {
      state.SkipWithError(("heavy_report_run failed; see " + err).c_str());
      return;
    }
    readProgramLine(out, pages, heap);
    theirs = bench::runChild({REPLAY_RUN, database, script + ".replay"}, {}, "/dev/null", err);
    if (!theirs.ok() || !(theirs.seconds > 0)) {
      state.SkipWithError(("the reference failed; see " + err).c_str());
      return;
    }
    isql = bench::runChild({"isql-fb", "-q", "-user", "SYSDBA", "-ch", "UTF8", "-i", script, database}, {},
                           "/dev/null", err);
    if (!isql.ok() || fs::file_size(err) > 0) {
      state.SkipWithError(("isql-fb failed; see " + err).c_str());
      return;
    }
    state.SetIterationTime(ours.seconds);
  }
  state.counters["ours_s"] = ours.seconds;
  state.counters["ref_s"] = theirs.seconds;
  state.counters["ratio"] = ours.seconds / theirs.seconds;
  state.counters["ours_mb"] = ours.peakMegabytes;
  state.counters["ref_mb"] = theirs.peakMegabytes;
  state.counters["isql_s"] = isql.seconds;
  state.counters["isql_mb"] = isql.peakMegabytes;
  state.counters["pages"] = pages;
  state.counters["pages_mb"] = heap;
  state.counters["mem_margin_mb"] = 1.5 * theirs.peakMegabytes + 50 - ours.peakMegabytes;
}

const bool registered = [] {
  for (const char* report : bench::kHeavyReports) {
    auto* b = benchmark::RegisterBenchmark(report, BM_HeavyReport, report);
    for (int size : kSizes) b->Arg(size);
    b->UseManualTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kSecond);
  }
  return true;
}();

}  // namespace
