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

#include "bench/compare.h"
#include "bench/replay_compare.h"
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

// Seconds isql-fb takes over the script on the database, through the same
// engine configuration and lock folder as this process; -1 when it fails or
// reports an error (its messages are kept in isql_bench.sql.err).
inline double isqlSeconds(const std::string& script, const std::string& database) {
  const std::filesystem::path file = test::scratchDir() / "isql_bench.sql";
  const std::filesystem::path errors = file.string() + ".err";
  std::ofstream(file) << script;
  const std::string command = "isql-fb -q -user SYSDBA -ch UTF8 -i '" + file.string() + "' '" + database +
                              "' >/dev/null 2>'" + errors.string() + "'";
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::error_code ec;
  return status == 0 && std::filesystem::file_size(errors, ec) == 0 && !ec ? took.count() : -1;
}

// Seconds per run of a script holding that many runs, isql's own start-up
// and attachment (one trivial select) taken off; -1 when either fails. A
// script quicker than the start-up's own jitter gives zero or less, which
// reportIsql leaves out.
inline double isqlSecondsPerRun(const std::string& script, int runs, const std::string& database) {
  const double empty = isqlSeconds("select 1 from rdb$database;\n", database);
  const double ran = isqlSeconds(script, database);
  return empty < 0 || ran < 0 ? -1 : (ran - empty) / runs;
}

// isql-fb's figure per operation, where it measured anything.
inline void reportIsql(benchmark::State& state, double isql, double operations) {
  if (isql > 0 && operations > 0) state.counters["isql_us"] = isql / operations * 1e6;
}

// Alternates one run of ours() (it returns its seconds, or a negative
// number once it has stopped the benchmark with its own error), the replay
// of what it sent on the database (the reference: ref_us and ratio), and one
// script of isql-fb holding that many runs, script() giving each iteration's
// script (statements that consume their rows need fresh ones each time):
// isql_us, a second figure that includes isql's own costs (its ICU search at
// the first UPPER(), printing every row as text). An ours() that does
// oursRuns runs gives the seconds of one: the replay is shared out the same
// way. The benchmark's own time is ours. database: the file isql-fb runs on,
// in the state the program's is in now; the replay takes a copy of it.
template <class Ours, class Script>
void compareWithIsqlScripts(benchmark::State& state, Script&& script, int runs, const std::string& database,
                            Ours&& ours, int oursRuns = 1) {
  const OwnCopy copy(database);
  ReplayReference replay(copy);
  double mine = 0, theirs = 0, isql = 0, count = 0;
  for (auto _ : state) {
    const double took = replay.record(ours);
    if (took < 0) return;
    const double ref = replay.replay(state);
    if (ref < 0) return;
    const double isqlRun = isqlSecondsPerRun(script(), runs, database);
    if (isqlRun < 0) {
      state.SkipWithError("isql-fb failed (its messages in isql_bench.sql.err)");
      return;
    }
    mine += took;
    theirs += ref / oursRuns;
    isql += isqlRun;
    ++count;
    state.SetIterationTime(took);
  }
  reportComparison(state, mine, theirs, count);
  reportIsql(state, isql, count);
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
  compareWithIsqlScript(state, literalStatement(sql, literal), 1, database, [&]() -> double {
    const Clock::time_point start = Clock::now();
    db::Query query(tr, "measured");
    query.setSql(sql);
    for (const auto& [name, value] : params) query.setParam(name, value);
    query.open();
    rows = 0;
    for (query.first(); !query.eof(); query.next()) ++rows;
    return seconds(Clock::now() - start);
  });
  return rows;
}

}  // namespace lumenar::bench
