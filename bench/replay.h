#pragma once
// The reference of the database benchmarks: a bare client on the engine's own
// object API, nothing of the project's data layer, replaying what the program
// sent (db::StatementLog) on a database in the same state. Each statement is
// prepared where the program prepared it (one prepared before the log began
// is prepared before the clock starts) and let go where the program let it
// go (a reference that kept every statement ever prepared grew slower at
// preparing: twice the program's time), each execution takes the program's
// own input message, and each cursor is asked for as many rows as the program
// asked for, a cursor the program left open with rows unread kept open for
// the rows a later log reads from it (a window's list read on the next
// click). Attaching and the engine's one-time costs stay outside the time.
// It attaches with the program's page cache and keeps its attachment (and so
// its warm cache) from one replay to the next, as the program keeps its own;
// a transaction the program left open is rolled back when it detaches, as
// the program's detach rolls its own back.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "bench/cpu_time.h"
#include "platform/db/statement_log.h"

namespace lumenar::bench {

class ReplayClient {
 public:
  // pageBuffers: the engine's page cache for the file, as the program's
  // setting gives it (db::configuredPageBuffers()); nothing: the engine's own.
  ReplayClient(std::string databasePath, std::optional<int> pageBuffers);
  ~ReplayClient();
  ReplayClient(const ReplayClient&) = delete;
  ReplayClient& operator=(const ReplayClient&) = delete;

  // What the log's timed steps take, wall and processor time over the same
  // spans (the warm-up before them and the untimed steps left out of both);
  // throws std::runtime_error naming the statement that failed.
  Spent replay(const db::StatementLog& log);
  // Rolls back what the program left open and lets the file go; the next
  // replay attaches again.
  void detach();
  std::uint64_t rowsFetched() const { return rows_; }
  // The pages of the cache the engine gave the file (0 while detached): the
  // configuration line only counts at the file's first attachment, so a
  // benchmark shows both sides are on the same cache rather than trusting it.
  int pageBuffers();
  // A log that changes the schema (a database brought up to date) meets the
  // tables as the program met them, on an attachment as fresh as the
  // program's: no statement is prepared before the time, as later ones may
  // need what earlier ones make.
  void setWarmUp(bool on) { warmUp_ = on; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string path_;
  std::optional<int> pageBuffers_;
  std::uint64_t rows_ = 0;
  bool warmUp_ = true;
};

}  // namespace lumenar::bench
