// Start-up, both sides whole processes from launch to exit: `lumenar --demo`
// ending right after its login window's first paint (the probe), drawn on a
// display as on a desktop (a virtual X server, the toolkit's xcb platform:
// bench/virtual_display.h), against
// isql-fb launched on the same database through the same engine settings
// (the engine at once, no network client tried first) and the program's
// answer to the engine's ICU search (bench/icu_shortcut.h), a bare select and
// out. Then the login of the demo's administrator to the menu's first paint,
// timed inside the program, against the bare client replaying what the
// program sent meanwhile. Prints ours_us, ref_us and ratio (wall time), and
// ours_cpu_us, ref_cpu_us and cpu_ratio (processor time, user and system,
// every thread), which a busy machine disturbs less. The login's row also
// prints the processor time of checking the administrator's typed password
// against its stored hash (`pw_cpu_us`, a slow derivation on purpose, which
// the replayed statements do not do) and `cpu_ratio_pw`: the program against
// the replay plus that same check. The demo database is made by a first start
// that is not timed.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench/child_process.h"
#include "bench/compare.h"
#include "bench/cpu_time.h"
#include "bench/icu_shortcut.h"
#include "bench/replay.h"
#include "bench/replay_compare.h"
#include "bench/replay_file.h"
#include "bench/run_folder.h"
#include "bench/virtual_display.h"
#include "core/security/password.h"
#include "platform/db/database.h"
#include "platform/db/embedded.h"
#include "platform/db/page_cache.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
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

// The environment of a probe run in the shop of its own (data root,
// settings, engine folder, lock folders), shown on the virtual display.
std::string probeCommand(const std::string& arguments) {
  const fs::path& r = benchRoot();
  // The shell becomes the program (as it becomes isql-fb on the other side):
  // no process of its own runs between them, so each side counts one shell.
  return "unset FIREBIRD FIREBIRD_LOCK LUMENAR_FIREBIRD_CONFIG; QT_QPA_PLATFORM=xcb DISPLAY='" +
         lumenar::bench::virtualDisplay() + "' XDG_RUNTIME_DIR='" + r.string() + "' LUMENAR_DATA_ROOT='" +
         (r / "dados").string() + "' LUMENAR_CONFIG_HOME='" +
         (r / "config").string() + "' exec '" + STARTUP_PROBE + "'" + arguments + " 2>'" +
         (r / "probe.err").string() + "'";
}

// The lines a probe printed, and whether it ended with status 0.
std::optional<std::vector<std::string>> runProbe(const std::string& arguments) {
  FILE* out = ::popen(probeCommand(arguments).c_str(), "r");
  if (!out) return std::nullopt;
  std::vector<std::string> lines;
  char line[4096];
  while (std::fgets(line, sizeof line, out)) {
    std::string text = line;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    lines.push_back(text);
  }
  if (::pclose(out) != 0 || lines.empty()) return std::nullopt;
  return lines;
}

// One start of the program, from its launch to its exit right after the
// login window's first paint: wall and processor seconds of the whole
// process, as isql-fb's are taken.
std::optional<Start> startProgram() {
  const double cpu0 = childrenCpu();
  const Clock::time_point t0 = Clock::now();
  const std::optional<std::vector<std::string>> lines = runProbe("");
  if (!lines) return std::nullopt;
  return Start{lumenar::bench::seconds(Clock::now() - t0), childrenCpu() - cpu0, lines->back()};
}

// The engine folder the program's start prepared, copied for isql-fb with
// the program's choice of provider: a file named without a server goes to
// the engine at once, not through the network client first.
const fs::path& isqlEngineFolder() {
  static const fs::path folder = [] {
    const fs::path& r = benchRoot();
    const fs::path mine = r / "isql-firebird";
    fs::remove_all(mine);
    fs::copy(r / "dados" / "firebird", mine, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    std::ofstream(mine / "firebird.conf", std::ios::app) << "\nProviders = Engine12, Loopback\n";
    return mine;
  }();
  return folder;
}

// isql-fb launched on the database through the program's engine settings and
// its ICU answer, a select of one row and out: wall and processor seconds,
// -1 when it fails (its messages in connect.err).
std::pair<double, double> isqlConnect(const std::string& database) {
  const fs::path& r = benchRoot();
  const fs::path script = r / "connect.sql";
  if (!fs::exists(script)) std::ofstream(script) << "select 1 from rdb$database;\n";
  const std::string command = "LD_PRELOAD='" + lumenar::bench::icuShortcutPreload() + "' FIREBIRD='" +
                              isqlEngineFolder().string() + "' FIREBIRD_LOCK='" + (r / "isql-lock").string() +
                              "' isql-fb -q -user SYSDBA -i '" + script.string() + "' '" + database +
                              "' >/dev/null 2>'" + (r / "connect.err").string() + "'";
  const double cpu0 = childrenCpu();
  const Clock::time_point t0 = Clock::now();
  const int status = std::system(command.c_str());
  const double wall = lumenar::bench::seconds(Clock::now() - t0);
  return status == 0 ? std::pair{wall, childrenCpu() - cpu0} : std::pair{-1.0, 0.0};
}

std::string loginNotPainted() {
  return "the program did not paint its login window: " + lumenar::bench::messagesIn(benchRoot() / "probe.err");
}

// The start whose first run made the demo database (not timed); null once
// the benchmark has stopped with the reason.
const Start* demoMade(benchmark::State& state) {
  static std::optional<Start> first;
  static std::string failed;
  if (!first && failed.empty()) {
    try {
      first = startProgram();
      if (!first) failed = loginNotPainted();
    } catch (const std::exception& e) {
      failed = e.what();  // no display to start on
    }
  }
  if (first) return &*first;
  lumenar::bench::fail(state, failed);
  return nullptr;
}

void BM_StartToLoginPaintAgainstIsqlConnect(benchmark::State& state) {
  const Start* first = demoMade(state);
  if (!first) return;
  double ours = 0, reference = 0, oursCpu = 0, referenceCpu = 0, starts = 0;
  for (auto _ : state) {
    const std::optional<Start> s = startProgram();
    const auto [isql, isqlCpu] = isqlConnect(first->database);
    if (!s || isql < 0) {
      lumenar::bench::fail(state, s ? "isql-fb failed: " + lumenar::bench::messagesIn(benchRoot() / "connect.err")
                                    : loginNotPainted());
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
LUMENAR_BENCH(BM_StartToLoginPaintAgainstIsqlConnect)->Iterations(4);

// Processor seconds this process takes to check the demo administrator's
// typed password against the hash the database stores for it, as the login
// does (the hash is read once, from a copy, before the clock starts).
double passwordCheckCpu(const std::string& database) {
  static const std::string stored = [&] {
    lumenar::bench::OwnCopy copy(database);
    lumenar::db::Database db("senha");
    db.setDatabaseName(copy.path());
    db.open();
    lumenar::db::Transaction tr(db);
    std::string hash = lumenar::db::toText(lumenar::db::selectValue(tr, "select senha from vendedor where cod=1"));
    tr.commit();
    db.close();
    return hash;
  }();
  const double cpu0 = lumenar::bench::processCpuSeconds();
  if (!lumenar::security::verifyPassword("admin", stored))
    throw std::runtime_error("the demo administrator's stored password is not \"admin\"");
  return lumenar::bench::processCpuSeconds() - cpu0;
}

// The login of the demo's administrator to the menu's first paint, timed by
// the probe inside the program, against the bare client replaying every
// statement the program sent meanwhile on a copy of the database as it stood
// before that start (attached and warm beforehand, as the program's
// attachment is by then).
void BM_LoginToMenuPaintAgainstReplay(benchmark::State& state) {
  const Start* first = demoMade(state);
  if (!first) return;
  static const bool engine = [] {
    lumenar::test::prepareTestEnvironment();
    lumenar::db::prepareEmbeddedEngine();
    return true;
  }();
  (void)engine;
  const std::string logFile = (benchRoot() / "login.log").string();
  double ours = 0, reference = 0, oursCpu = 0, referenceCpu = 0, logins = 0, sent = 0, password = 0;
  for (auto _ : state) {
    lumenar::bench::OwnCopy before(first->database);
    const std::optional<std::vector<std::string>> lines = runProbe(" --menu '" + logFile + "'");
    if (!lines || lines->size() != 5) {
      lumenar::bench::fail(state, "the program did not paint its menu: " +
                                      lumenar::bench::messagesIn(benchRoot() / "probe.err"));
      return;
    }
    const double wall = static_cast<double>(std::stoll((*lines)[2]) - std::stoll((*lines)[0])) / 1e9;
    const double cpu = static_cast<double>(std::stoll((*lines)[3]) - std::stoll((*lines)[1])) / 1e6;
    lumenar::bench::Spent replayed;
    try {
      const lumenar::db::StatementLog log = lumenar::bench::readStatementLog(logFile);
      lumenar::bench::ReplayClient client(before.path(), lumenar::db::configuredPageBuffers(before.path()));
      replayed = client.replay(log);
      client.detach();
      sent += static_cast<double>(log.steps.size());
      password += passwordCheckCpu(first->database);
    } catch (const std::exception& e) {
      lumenar::bench::fail(state, e.what());
      return;
    }
    ours += wall;
    oursCpu += cpu;
    reference += replayed.wall;
    referenceCpu += replayed.cpu;
    ++logins;
    state.SetIterationTime(wall);
  }
  lumenar::bench::reportComparison(state, ours, reference, logins);
  lumenar::bench::reportCpuComparison(state, oursCpu, referenceCpu, logins);
  if (logins > 0) {
    state.counters["steps"] = sent / logins;
    state.counters["pw_cpu_us"] = password / logins * 1e6;
    if (referenceCpu + password > 0) state.counters["cpu_ratio_pw"] = oursCpu / (referenceCpu + password);
  }
  state.counters["threads"] = lumenar::bench::allowedProcessorCount();
}
LUMENAR_BENCH(BM_LoginToMenuPaintAgainstReplay)->Iterations(3);

}  // namespace
