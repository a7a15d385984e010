#pragma once
// The reference of the database benchmarks: a bare client on the engine's own
// object API, nothing of the project's data layer, replaying what the program
// sent (db::StatementLog) on a database in the same state. Each statement is
// prepared where the program prepared it (one prepared before the log began
// is prepared before the clock starts), each execution takes the program's
// own input message, and each cursor is asked for as many rows as the program
// asked for. Attaching and the engine's one-time costs stay outside the time.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/db/statement_log.h"

namespace lumenar::bench {

class ReplayClient {
 public:
  explicit ReplayClient(std::string databasePath);
  ~ReplayClient();
  ReplayClient(const ReplayClient&) = delete;
  ReplayClient& operator=(const ReplayClient&) = delete;

  // Seconds the log's steps take; throws std::runtime_error naming the
  // statement that failed.
  double replay(const db::StatementLog& log);
  // Commits what is open and lets the file go (another process, isql-fb,
  // may then open it); the next replay attaches again.
  void detach();
  std::uint64_t rowsFetched() const { return rows_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string path_;
  std::uint64_t rows_ = 0;
};

}  // namespace lumenar::bench
