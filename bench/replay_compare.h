#pragma once
// The yardstick of the database benchmarks: what our operation sent to the
// engine (logged while it ran) replayed by a bare client on a database in the
// same state (bench/replay.h). Both sides run the same statements with the
// same values; the ratio is the price of the program's own layers.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "bench/compare.h"
#include "bench/replay.h"
#include "bench/run_folder.h"
#include "platform/db/page_cache.h"
#include "platform/db/statement_log.h"
#include "tests/support/test_db.h"

namespace lumenar::bench {

// The reference's own database: a copy of a file in the state the program's
// started from, made while nobody holds that file, removed with it.
class OwnCopy {
 public:
  explicit OwnCopy(const std::string& startingFile) {
    static int made = 0;
    path_ = (runFolder() / ("replay-" + std::to_string(++made) + ".fdb")).string();
    std::filesystem::copy_file(startingFile, path_, std::filesystem::copy_options::overwrite_existing);
  }
  ~OwnCopy() {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }
  OwnCopy(const OwnCopy&) = delete;
  OwnCopy& operator=(const OwnCopy&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

class ReplayReference {
 public:
  // The reference's database, in the state the program's was in when the
  // first record began, held by the reference alone. It attaches with the
  // program's page cache and stays attached until the reference goes, as
  // the program's stays.
  explicit ReplayReference(std::string databasePath)
      : client_(databasePath, db::configuredPageBuffers(databasePath)) {}
  // On its own copy of startingFile (isql-fb keeps that file for itself).
  explicit ReplayReference(const OwnCopy& copy) : ReplayReference(copy.path()) {}

  // Runs ours with the log installed and gives back what it returns (the
  // seconds it timed itself); the log keeps what it sent.
  template <class Ours>
  auto record(Ours&& ours) {
    db::StatementLog::Scope scope(log_);
    return ours();
  }

  // What the replay of the last record takes, wall and processor time over
  // the same spans; failed() once it has stopped the benchmark with the
  // reason (a failing reference fails the benchmark).
  Spent replay(benchmark::State& state) {
    const Spent took = replayed(state);
    if (took.wall != 0) return took;
    state.SkipWithError("the reference measured no time");
    return Spent::failure();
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
    return !replayed(state).failed();
  }

  // One run of ours, untimed as a benchmark's first run, replayed untimed:
  // both sides then start the timed runs equally warm, their page caches
  // holding what the run reads and the tables' metadata read. ours returns
  // what it spent, failed() once it has stopped the benchmark; false then,
  // or when the replay failed.
  template <class Ours>
  bool warmUp(benchmark::State& state, Ours&& ours) {
    Spent took;
    if (!mirror(state, [&] { took = ours(); }) || took.failed()) return false;
    warm_ = true;
    return true;
  }
  bool warm() const { return warm_; }

  const db::StatementLog& log() const { return log_; }
  int pageBuffers() { return client_.pageBuffers(); }

 private:
  // A failed replay stops the benchmark with its reason (the program then
  // ends with status 1); the message is kept as long as the reference.
  Spent replayed(benchmark::State& state) {
    try {
      return client_.replay(log_);
    } catch (const std::exception& e) {
      failure_ = e.what();
      state.SkipWithError(failure_.c_str());
      return Spent::failure();
    }
  }

  db::StatementLog log_;
  ReplayClient client_;
  std::string failure_;
  bool warm_ = false;
};

// The reference of the program's side whose starting state startingFile
// holds (isql-fb's copy of the program's file), on its own copy of it made
// at the first call: kept, attached and warm, while that file exists, as the
// program keeps its attachment while its shop lives. A side made anew (its
// copy for isql-fb new) gets a reference of its own, and the references of
// files that are gone are let go.
inline ReplayReference& keptReference(const std::string& startingFile) {
  struct Kept {
    OwnCopy copy;
    ReplayReference replay;
    explicit Kept(const std::string& file) : copy(file), replay(copy) {}
  };
  static std::map<std::string, std::unique_ptr<Kept>> kept;
  std::erase_if(kept, [](const auto& entry) { return !std::filesystem::exists(entry.first); });
  std::unique_ptr<Kept>& reference = kept[startingFile];
  if (!reference) reference = std::make_unique<Kept>(startingFile);
  return reference->replay;
}

// What the log holds sent once on another file (isql-fb's copy, brought to
// the state the reference's is in), untimed; its transactions left open are
// rolled back and the file let go. False once it has stopped the benchmark
// with the reason.
inline bool replayOn(benchmark::State& state, const std::string& database, const db::StatementLog& log) {
  try {
    ReplayClient client(database, db::configuredPageBuffers(database));
    client.replay(log);
    client.detach();
    return true;
  } catch (const std::exception& e) {
    fail(state, e.what());
    return false;
  }
}

// Alternates one run of ours() (it returns what it spent, failed() once it
// has stopped the benchmark with its own error) and the replay of what it
// sent, runs times over; reports the time per run of both and their ratio,
// and statements: how many the program sent per run.
template <class Ours>
void compareWithReplay(benchmark::State& state, ReplayReference& reference, int runs, Ours&& ours) {
  double mine = 0, theirs = 0, count = 0, sent = 0;
  for (auto _ : state) {
    double iteration = 0, ref = 0;
    for (int i = 0; i < runs; ++i) {
      const Spent took = reference.record(ours);
      if (took.failed()) return;
      const Spent replayed = reference.replay(state);
      if (replayed.failed()) return;
      iteration += took.wall;
      ref += replayed.wall;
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
