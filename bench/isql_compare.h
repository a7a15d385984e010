#pragma once
// A second yardstick beside the replayed statements (replay_compare.h):
// isql-fb running the statements a window sends, with their values written
// in as literals, in one script. A script of several runs is timed less the
// same program running one trivial select (its start-up and attachment), and
// reported per run as isql_us.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

#include "bench/child_process.h"
#include "bench/compare.h"
#include "bench/cpu_time.h"
#include "bench/icu_shortcut.h"
#include "bench/replay_compare.h"
#include "bench/run_folder.h"
#include "platform/base/ascii.h"
#include "platform/db/query.h"
#include "platform/db/sql_text.h"
#include "platform/db/statement.h"
#include "tests/support/test_db.h"

namespace lumenar::bench {

// The statement with every parameter written in as a literal, ended by ";".
inline std::string literalStatement(std::string_view text, const db::NamedValues& params) {
  const db::ParsedSql parsed = db::parseNamedParams(text);
  std::string sql;
  std::size_t next = 0;
  for (const std::string& name : parsed.paramNames) {
    const std::size_t mark = parsed.sql.find('?', next);
    sql += parsed.sql.substr(next, mark - next);
    for (const auto& [param, value] : params)
      if (toUpperAscii(param) == name) sql += db::quote(db::toText(value));
    next = mark + 1;
  }
  return sql + parsed.sql.substr(next) + ";\n";
}

// What one isql-fb run gave: its seconds, or why it failed.
struct IsqlRun {
  double seconds = 0;
  std::string failure;  // empty when it ran without an error
  bool failed() const { return !failure.empty(); }
};

// isql-fb over the script on the database, through the same engine
// configuration and lock folder as this process and the program's answer to
// the ICU search (icu_shortcut.h). It fails when it ends with a status other
// than 0 or writes an error: the failure says which, with its first messages
// (kept in isql_bench.sql.err).
inline IsqlRun runIsql(const std::string& script, const std::string& database) {
  const std::filesystem::path file = runFolder() / "isql_bench.sql";
  const std::filesystem::path errors = file.string() + ".err";
  std::ofstream(file) << script;
  const std::string command = "LD_PRELOAD='" + icuShortcutPreload() + "' isql-fb -q -user SYSDBA -ch UTF8 -i '" +
                              file.string() + "' '" + database + "' >/dev/null 2>'" + errors.string() + "'";
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  if (status == 0 && std::filesystem::file_size(errors) == 0) return {took.count(), {}};
  return {0, "isql-fb failed (status " + std::to_string(status) + "): " + messagesIn(errors)};
}

// Seconds per run of a script holding that many runs, isql's own start-up
// and attachment (one trivial select) taken off. Under load the start-up
// varies by more than a quick script takes: the figure is then zero or less,
// a run that measured nothing, which IsqlFigures leaves out. Only a failed
// run is a failure.
inline IsqlRun isqlSecondsPerRun(const std::string& script, int runs, const std::string& database) {
  const IsqlRun empty = runIsql("select 1 from rdb$database;\n", database);
  if (empty.failed()) return empty;
  const IsqlRun ran = runIsql(script, database);
  if (ran.failed()) return ran;
  return {(ran.seconds - empty.seconds) / runs, {}};
}

// isql-fb's figures of one benchmark: isql_us per operation over the runs
// that measured something, and isql_left_out, how many did not.
class IsqlFigures {
 public:
  // One run's seconds per operation, over that many operations.
  void add(double perOperation, double operations) {
    if (perOperation > 0) {
      seconds_ += perOperation * operations;
      operations_ += operations;
    } else {
      ++leftOut_;
    }
  }
  void report(benchmark::State& state) const {
    if (operations_ > 0) state.counters["isql_us"] = seconds_ / operations_ * 1e6;
    state.counters["isql_left_out"] = leftOut_;
  }

 private:
  double seconds_ = 0, operations_ = 0, leftOut_ = 0;
};

// isql-fb's processes around one iteration's two sides: the same trivial run
// (one select, its start-up and attachment) right before each side's timed
// work, and the script after both, timed less the trivial run before it. A
// process started and waited for leaves the processor's caches cold for
// whatever runs next, and a heavier one colder: whichever side came alone
// after isql-fb, or after the heavier of its runs, paid for it ("Calcular"
// measured 2.0-2.7 times the replay with both of isql-fb's runs before the
// program, 1.20 with the trivial run before the program and the script
// before the replay, 1.30 swapped). Each side's predecessor is now the same.
class IsqlBeside {
 public:
  explicit IsqlBeside(std::string database) : database_(std::move(database)) {}

  // The trivial run right before a side; false once it has stopped the
  // benchmark with isql-fb's failure.
  bool precede(benchmark::State& state) {
    const IsqlRun run = runIsql("select 1 from rdb$database;\n", database_);
    if (run.failed()) {
      fail(state, run.failure);
      return false;
    }
    trivial_ = run.seconds;
    return true;
  }
  // The script holding runs runs after both sides, its seconds per run less
  // the trivial run's added to figures over operations operations; false once
  // it has stopped the benchmark.
  bool script(benchmark::State& state, const std::string& text, int runs, double operations, IsqlFigures& figures) {
    const IsqlRun ran = runIsql(text, database_);
    if (ran.failed()) {
      fail(state, ran.failure);
      return false;
    }
    figures.add((ran.seconds - trivial_) / runs, operations);
    return true;
  }

 private:
  std::string database_;
  double trivial_ = 0;
};

// Alternates one run of ours() (it returns what it spent, timed with a
// Stopwatch so that its set-up is out of its processor time as it is out of
// its wall time; failed() once it has stopped the benchmark with its own
// error), the replay of what it sent on the reference's own copy of the
// program's file (ref_us and ratio; their processor times ours_cpu_us,
// ref_cpu_us and cpu_ratio, each over the spans its wall time covers), and
// one script of isql-fb holding that many runs, script() giving each
// iteration's script (statements that consume their rows need fresh ones
// each time): isql_us, a second figure that includes isql's own costs
// (start-up, printing every row as text). Each side comes right after the
// same trivial isql-fb run, the script after both (IsqlBeside). An ours()
// that does oursRuns runs gives what one spent: the replay is shared out the
// same way. The benchmark's own time is ours. database: the file isql-fb
// runs on, a copy of the program's; at the first call for it, in the state
// the program's is in then. The reference is made then and kept with its
// attachment as long as that file exists (keptReference), as the program
// keeps its own; the first call runs ours once untimed and replays it
// untimed, so both sides start the timed runs equally warm.
template <class Ours, class Script>
void compareWithIsqlScripts(benchmark::State& state, Script&& script, int runs, const std::string& database,
                            Ours&& ours, int oursRuns = 1) {
  ReplayReference& replay = keptReference(database);
  if (!replay.warm() && !replay.warmUp(state, ours)) return;
  Spent mine, theirs;
  double count = 0;
  IsqlFigures isql;
  IsqlBeside beside(database);
  for (auto _ : state) {
    const std::string text = script();
    if (!beside.precede(state)) return;
    const Spent took = programSide([&] { return replay.record(ours); });
    if (took.failed()) return;
    if (!beside.precede(state)) return;
    const Spent ref = referenceSide([&] { return replay.replay(state); });
    if (ref.failed()) return;
    if (!beside.script(state, text, runs, 1, isql)) return;
    mine += took;
    theirs += ref / oursRuns;
    ++count;
    state.SetIterationTime(took.wall);
  }
  reportComparison(state, mine.wall, theirs.wall, count);
  reportCpuComparison(state, mine.cpu, theirs.cpu, count);
  isql.report(state);
}

// The same with one script for every iteration.
template <class Ours>
void compareWithIsqlScript(benchmark::State& state, const std::string& script, int runs, const std::string& database,
                           Ours&& ours, int oursRuns = 1) {
  compareWithIsqlScripts(state, [&] { return script; }, runs, database, std::forward<Ours>(ours), oursRuns);
}

// Times a report's statement from prepare to its last row fetched against
// isql-fb fetching the same with its values written in (dates as ISO
// texts); gives the rows the program fetched.
inline int compareFetchWithIsql(benchmark::State& state, db::Transaction& tr, const std::string& database,
                                const std::string& sql, const db::NamedValues& params) {
  db::NamedValues literal = params;
  for (auto& [name, value] : literal)
    if (const Date* d = std::get_if<Date>(&value)) value = toIso(*d);
  int rows = 0;
  compareWithIsqlScript(state, literalStatement(sql, literal), 1, database, [&] {
    Stopwatch watch;
    db::Query query(tr, "measured");
    query.setSql(sql);
    for (const auto& [name, value] : params) query.setParam(name, value);
    query.open();
    rows = 0;
    for (query.first(); !query.eof(); query.next()) ++rows;
    return watch.stop();
  });
  return rows;
}

}  // namespace lumenar::bench
