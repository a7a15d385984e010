#pragma once
// What the program sends to the engine, kept while a log is installed: each
// statement prepared and let go, each execution with its parameters as they
// travelled (the input message and its format), and each transaction's start
// and end.
// The benchmarks replay a log through a bare client as their reference, so
// both sides run the same statements with the same values. Nothing is kept
// while no log is installed; one log serves the whole process.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace lumenar::db {

// One parameter's slot in the input message: its type as bound (SQL_VARYING,
// SQL_INT64, ...), its place and its null flag's place.
struct LoggedParam {
  unsigned type = 0;
  int scale = 0;
  unsigned length = 0;
  unsigned charSet = 0;
  unsigned offset = 0;
  unsigned nullOffset = 0;
};
// An input message's format: one statement's executions bound alike share
// one, so logging an execution copies its message and nothing else.
using LoggedFormat = std::vector<LoggedParam>;

struct LoggedStep {
  enum class Kind {
    Prepare,           // sql, statement
    Execute,           // statement, transaction, params, message
    OpenCursor,        // the same, for a statement that returns rows
    StartTransaction,  // transaction
    Commit,
    CommitRetaining,
    Rollback,
    RollbackRetaining,
    Free,  // statement: the program let its prepared statement go
    // statement, transaction, fetches: more rows of a cursor opened under an
    // earlier record of this log (a window's list read on the next click)
    Fetch,
  };
  Kind kind = Kind::Prepare;
  std::uint64_t statement = 0;    // the program's prepared statement
  std::uint64_t transaction = 0;  // the program's transaction (its handle's address while it lives)
  // The text as prepared (parameters as "?"). An execution of a statement
  // prepared before the log was installed carries it too, with
  // preparedBefore set: the replay prepares it before it starts timing.
  std::string sql;
  bool preparedBefore = false;
  std::shared_ptr<const LoggedFormat> format;  // null: no parameters
  std::vector<std::string> blobs;  // by parameter, the bytes written into each blob; empty when none
  std::string message;             // the input message's bytes
  // For a cursor (or its Fetch step): how many rows the program asked the
  // engine for while the log was installed (the last ask may have found
  // none).
  std::uint64_t fetches = 0;
  // Sent while the measured work was paused (a benchmark putting its data
  // back between runs): replayed, so both sides stay in the same state,
  // but not timed.
  bool untimed = false;

  const LoggedFormat& params() const {
    static const LoggedFormat none;
    return format ? *format : none;
  }
  const std::string& blob(std::size_t param) const {
    static const std::string none;
    return param < blobs.size() ? blobs[param] : none;
  }
};

// Where a cursor's fetches are counted: its step in the log that was
// installed when it opened, while that log is still installed. Once that log
// has started again (the next record of a benchmark), the rows the cursor
// still gives are what the program asks of the engine now: they go to a
// Fetch step of the new record, so its replay reads them too.
class FetchCounter {
 public:
  // Called right after the cursor's OpenCursor step was logged (or not).
  void opened();
  void fetched();

 private:
  const void* log_ = nullptr;
  std::uint64_t serial_ = 0;
  std::size_t step_ = 0;
  std::uint64_t statement_ = 0;
  std::uint64_t transaction_ = 0;
};

class StatementLog {
 public:
  std::vector<LoggedStep> steps;
  std::unordered_set<std::uint64_t> knownStatements;  // those whose text is in the log
  std::uint64_t serial = 0;  // changes whenever the log starts again
  bool paused = false;       // steps are logged as untimed
  void clear() {
    steps.clear();
    knownStatements.clear();
    ++serial;
  }

  // Installs a log for the lifetime of the scope (the previous one returns
  // after it); the log starts empty.
  class Scope {
   public:
    explicit Scope(StatementLog& log);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    StatementLog* previous_;
  };

  // While it lives, what is sent is logged as untimed.
  class Untimed {
   public:
    Untimed();
    ~Untimed();
    Untimed(const Untimed&) = delete;
    Untimed& operator=(const Untimed&) = delete;

   private:
    StatementLog* log_;
    bool was_ = false;
  };
};

// The installed log, or null.
StatementLog* statementLog();

}  // namespace lumenar::db
