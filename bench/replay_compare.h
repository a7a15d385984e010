#pragma once
// The yardstick of the database benchmarks: what our operation sent to the
// engine (logged while it ran) replayed by a bare client on a database in the
// same state (bench/replay.h). Both sides run the same statements with the
// same values; the ratio is the price of the program's own layers.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "bench/compare.h"
#include "bench/replay.h"
#include "platform/db/statement_log.h"

namespace lumenar::bench {

class ReplayReference {
 public:
  // The reference's database: the program's own file for statements that
  // only read, a copy in the same state for those that write.
  explicit ReplayReference(std::string databasePath) : client_(std::move(databasePath)) {}

  // Runs ours with the log installed and gives back what it returns (the
  // seconds it timed itself); the log keeps what it sent.
  template <class Ours>
  auto record(Ours&& ours) {
    db::StatementLog::Scope scope(log_);
    return ours();
  }

  // Seconds the replay of the last record takes; a negative number once it
  // has stopped the benchmark with the reason (a failing reference fails
  // the benchmark).
  double replay(benchmark::State& state) {
    const double took = replayed(state);
    if (took > 0 || took < 0) return took;
    state.SkipWithError("the reference measured no time");
    return -1;
  }

  // Untimed work on our side (a quote made ready before the timed
  // confirmation) done again on the reference's database, so both stay in
  // the same state; false once it has stopped the benchmark.
  template <class Work>
  bool mirror(benchmark::State& state, Work&& work) {
    {
      db::StatementLog::Scope scope(log_);
      work();
    }
    return replayed(state) >= 0;
  }

  // The file goes back to whoever needs it alone (isql-fb).
  void release() { client_.detach(); }
  const db::StatementLog& log() const { return log_; }

 private:
  double replayed(benchmark::State& state) {
    try {
      return client_.replay(log_);
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      return -1;
    }
  }

  db::StatementLog log_;
  ReplayClient client_;
};

// Alternates one run of ours() (it returns its seconds, or a negative number
// once it has stopped the benchmark with its own error) and the replay of
// what it sent, runs times over; reports the time per run of both and their
// ratio, and statements: how many the program sent per run.
template <class Ours>
void compareWithReplay(benchmark::State& state, ReplayReference& reference, int runs, Ours&& ours) {
  double mine = 0, theirs = 0, count = 0, sent = 0;
  for (auto _ : state) {
    double iteration = 0, ref = 0;
    for (int i = 0; i < runs; ++i) {
      const double took = reference.record(ours);
      if (took < 0) return;
      const double replayed = reference.replay(state);
      if (replayed < 0) return;
      iteration += took;
      ref += replayed;
      sent += static_cast<double>(reference.log().steps.size());
    }
    mine += iteration;
    theirs += ref;
    count += runs;
    state.SetIterationTime(iteration / runs);
  }
  reportComparison(state, mine, theirs, count);
  if (count > 0) state.counters["steps"] = sent / count;
}

}  // namespace lumenar::bench
