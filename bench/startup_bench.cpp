// Start-up: `lumenar --demo` from its launch to its login window on the
// screen (the probe that starts it prints the moment), against isql-fb
// launched on the same database through the same engine configuration and
// the program's answer to the engine's ICU search (bench/icu_shortcut.h), a
// bare select and out. Prints ours_us, ref_us and ratio (wall time), and
// ours_cpu_us, ref_cpu_us and cpu_ratio (processor time, user and system, every
// thread), which a busy machine disturbs less. The demo database is made by a
// first start that is not timed.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include "bench/child_process.h"
#include "bench/compare.h"
#include "bench/cpu_time.h"
#include "bench/icu_shortcut.h"
#include "bench/run_folder.h"
#include "tests/support/test_db.h"

namespace {

namespace fs = std::filesystem;
using lumenar::bench::Clock;

const fs::path& benchRoot() {
  static const fs::path root = [] {
    const fs::path r = lumenar::bench::runFolder() / "startup-bench";
    fs::remove_all(r);
    fs::create_directories(r / "dados");
    fs::create_directories(r / "config");
    return r;
  }();
  return root;
}

struct Start {
  double seconds = 0, cpu = 0;
  std::string database;
};

// Processor seconds of the children waited for so far.
double childrenCpu() {
  rusage used{};
  ::getrusage(RUSAGE_CHILDREN, &used);
  return static_cast<double>(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
         static_cast<double>(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
}

// One start of the program in a shop of its own (data root, settings, engine
// folder, lock folders), shown on the offscreen platform.
std::optional<Start> startProgram() {
  const fs::path& r = benchRoot();
  // The shell becomes the program (as it becomes isql-fb on the other side):
  // no process of its own runs between them, so each side counts one shell.
  const std::string command = "unset FIREBIRD FIREBIRD_LOCK LUMENAR_FIREBIRD_CONFIG; QT_QPA_PLATFORM=offscreen "
                              "XDG_RUNTIME_DIR='" + r.string() + "' LUMENAR_DATA_ROOT='" + (r / "dados").string() +
                              "' LUMENAR_CONFIG_HOME='" + (r / "config").string() + "' exec '" + STARTUP_PROBE +
                              "' 2>/dev/null";
  const auto launched = Clock::now().time_since_epoch();
  FILE* out = ::popen(command.c_str(), "r");
  if (!out) return std::nullopt;
  char line[4096];
  long long shownAt = 0;
  Start start;
  if (std::fgets(line, sizeof line, out)) shownAt = std::atoll(line);
  if (std::fgets(line, sizeof line, out)) start.cpu = static_cast<double>(std::atoll(line)) / 1e6;
  if (std::fgets(line, sizeof line, out)) {
    start.database = line;
    while (!start.database.empty() && start.database.back() == '\n') start.database.pop_back();
  }
  if (::pclose(out) != 0 || shownAt == 0 || start.database.empty()) return std::nullopt;
  start.seconds = static_cast<double>(shownAt - std::chrono::nanoseconds(launched).count()) / 1e9;
  return start;
}

// isql-fb launched on the database through the program's engine folder and
// its ICU answer, a select of one row and out: wall and processor seconds,
// -1 when it fails (its messages in connect.err).
std::pair<double, double> isqlConnect(const std::string& database) {
  const fs::path& r = benchRoot();
  const fs::path script = r / "connect.sql";
  if (!fs::exists(script)) std::ofstream(script) << "select 1 from rdb$database;\n";
  const std::string command = "LD_PRELOAD='" + lumenar::bench::icuShortcutPreload() + "' FIREBIRD='" +
                              (r / "dados" / "firebird").string() + "' FIREBIRD_LOCK='" + (r / "isql-lock").string() +
                              "' isql-fb -q -user SYSDBA -i '" + script.string() + "' '" + database +
                              "' >/dev/null 2>'" + (r / "connect.err").string() + "'";
  const double cpu0 = childrenCpu();
  const Clock::time_point t0 = Clock::now();
  const int status = std::system(command.c_str());
  const double wall = lumenar::bench::seconds(Clock::now() - t0);
  return status == 0 ? std::pair{wall, childrenCpu() - cpu0} : std::pair{-1.0, 0.0};
}

void BM_StartToLoginAgainstIsqlConnect(benchmark::State& state) {
  static const std::optional<Start> first = startProgram();  // makes the demo database
  if (!first) {
    lumenar::bench::fail(state, "the program did not reach its login window");
    return;
  }
  double ours = 0, reference = 0, oursCpu = 0, referenceCpu = 0, starts = 0;
  for (auto _ : state) {
    const std::optional<Start> s = startProgram();
    const auto [isql, isqlCpu] = isqlConnect(first->database);
    if (!s || isql < 0) {
      lumenar::bench::fail(state, s ? "isql-fb failed: " + lumenar::bench::messagesIn(benchRoot() / "connect.err")
                                    : "the program did not reach its login window");
      return;
    }
    ours += s->seconds;
    reference += isql;
    oursCpu += s->cpu;
    referenceCpu += isqlCpu;
    ++starts;
    state.SetIterationTime(s->seconds);
  }
  lumenar::bench::reportComparison(state, ours, reference, starts);
  lumenar::bench::reportCpuComparison(state, oursCpu, referenceCpu, starts);
  // Both sides are whole processes, every thread counted.
  state.counters["threads"] = lumenar::bench::allowedProcessorCount();
}
LUMENAR_BENCH(BM_StartToLoginAgainstIsqlConnect)->Iterations(4);

}  // namespace
