#pragma once
// Private to the database layer: the Firebird object API and the conversions
// between its message buffers and our values. Nothing outside platform/db
// includes this header.
#include <firebird/Interface.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/row_layout.h"
#include "platform/db/sql_text.h"
#include "platform/db/statement_log.h"
#include "platform/db/value.h"

namespace lumenar::db::detail {

using Firebird::IAttachment;
using Firebird::IMessageMetadata;
using Firebird::IResultSet;
using Firebird::IStatement;
using Firebird::ITransaction;

// The master interface; the first call prepares the embedded engine's
// configuration so it is in place before the client library reads it.
Firebird::IMaster* master();
Firebird::IUtil* util();

// A throwing status for one call sequence.
class Status {
 public:
  Status();
  ~Status();
  Firebird::ThrowStatusWrapper* operator&() { return &wrapper_; }
  Firebird::ThrowStatusWrapper& get() { return wrapper_; }

 private:
  Firebird::ThrowStatusWrapper wrapper_;
};

[[noreturn]] void throwDbError(const Firebird::FbException& e, const std::string& context = {});

// Runs f, turning Firebird exceptions into DbError.
template <class F>
auto guarded(const std::string& context, F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const Firebird::FbException& e) {
    throwDbError(e, context);
  }
}

// A prepared statement with its parameters bound from values by name. Its
// columns are described once, when it is prepared (row_layout.h).
class PreparedSql {
 public:
  PreparedSql() = default;
  ~PreparedSql();
  PreparedSql(const PreparedSql&) = delete;
  PreparedSql& operator=(const PreparedSql&) = delete;

  void prepare(IAttachment* att, ITransaction* tra, const std::string& sqlText);
  bool prepared() const { return stmt_ != nullptr; }
  // The text as given to prepare().
  const std::string& text() const { return text_; }
  const ParsedSql& parsed() const { return parsed_; }
  const RowLayoutPtr& layout() const { return layout_; }
  bool hasResultSet() const { return hasCursor_; }
  // A statement that changes the schema (create, alter, drop...).
  bool changesSchema() const { return ddl_; }

  // values[i] belongs to parsed().paramNames[i].
  IResultSet* openCursor(ITransaction* tra, const std::vector<Value>& values);
  std::int64_t execute(ITransaction* tra, const std::vector<Value>& values);
  // The row a statement with RETURNING gave on its last execute().
  const std::vector<Value>& lastOutput() const { return lastOutput_; }
  void release();

  std::uint64_t generation = 0;  // the statement cache's, when prepared
  bool repeated = false;         // its text was prepared or handed out before
  std::size_t textHash = 0;      // the cache's hash of the text, compared before the text

 private:
  // How a parameter travels: the type of the value given, not the one
  // Firebird inferred (see bind()).
  struct ParamShape {
    unsigned type = 0;
    int scale = 0;
    unsigned length = 0;
    bool text = false;  // VARCHAR in UTF8, sized for the text given
  };
  ParamShape shapeFor(unsigned i, const Value& v) const;
  void bind(ITransaction* tra, const std::vector<Value>& values);
  void buildInputMetadata(const std::vector<ParamShape>& shapes);
  // Adds this execution to the installed statement log, when there is one.
  void logExecution(ITransaction* tra, const std::vector<Value>& values, bool cursor) const;

  IAttachment* att_ = nullptr;
  IStatement* stmt_ = nullptr;
  IMessageMetadata* inMeta_ = nullptr;
  IMessageMetadata* outMeta_ = nullptr;
  IMessageMetadata* boundMeta_ = nullptr;
  std::vector<ParamShape> described_;
  std::vector<ParamShape> bound_;
  std::vector<unsigned> boundOffsets_;
  std::vector<unsigned> boundNullOffsets_;
  std::vector<unsigned char> inBuf_;
  std::vector<unsigned char> outBuf_;
  std::string text_;
  ParsedSql parsed_;
  RowLayoutPtr layout_;
  bool hasCursor_ = false;
  bool ddl_ = false;
  std::uint64_t logId_ = 0;  // names the statement in a statement log
  // The input format as a log records it, while the format bound stays.
  mutable std::shared_ptr<const LoggedFormat> loggedFormat_;
  std::vector<Value> lastOutput_;
};

// The statements prepared on one attachment, kept for reuse: each distinct
// text is prepared once and handed out again while nobody else holds it. A
// window's work sends the same few dozen texts over and over (a counter sale
// about forty), and a typed search a text seldom sent twice: a text is kept
// among the repeated ones once it came again, while it was kept or soon
// after it was let go, and the others only among the recent ones, so a
// run of searches never pushes the repeated ones out. The recent ones are
// as many as a window's first round sends once each (a first counter sale
// about thirty): fewer, and its second round prepared a third of them again. Each list frees its
// least recently used past its limit: a prepared "select * from PRODUTOS"
// holds about half a megabyte in the engine. A schema change and a
// reconnection forget them all (a statement prepared against the old
// metadata would misread the new one).
class StatementCache {
 public:
  explicit StatementCache(size_t recentCapacity = 32, size_t repeatedCapacity = 64)
      : recentCapacity_(recentCapacity), repeatedCapacity_(repeatedCapacity) {}
  ~StatementCache() { clear(); }
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  // A free statement with this text, else a newly prepared one.
  std::unique_ptr<PreparedSql> acquire(IAttachment* att, ITransaction* tra, const std::string& text);
  // Keeps the statement for the next user, unless the cache was cleared
  // since it was prepared. A statement that changes the schema is not kept,
  // and clears the cache: the schema-upgrade steps run through here.
  void giveBack(std::unique_ptr<PreparedSql> stmt);
  // Frees every kept statement; those in use are freed when given back.
  void clear();
  size_t size() const { return recent_.size() + repeated_.size(); }

 private:
  using List = std::vector<std::unique_ptr<PreparedSql>>;  // most recently used last
  static std::unique_ptr<PreparedSql> take(List& list, const std::string& text, std::size_t hash);
  // Texts let go or prepared lately: one of them prepared again is repeated.
  bool seenLately(std::size_t hash);
  size_t recentCapacity_, repeatedCapacity_;
  std::uint64_t generation_ = 1;
  List recent_, repeated_;
  std::deque<std::size_t> seen_;  // hashes of the texts, oldest first
};

// A statement taken from a cache for as long as one user needs it.
class StatementLease {
 public:
  StatementLease() = default;
  StatementLease(StatementCache& cache, IAttachment* att, ITransaction* tra, const std::string& text)
      : cache_(&cache), stmt_(cache.acquire(att, tra, text)) {}
  ~StatementLease() { reset(); }
  StatementLease(StatementLease&& o) noexcept : cache_(o.cache_), stmt_(std::move(o.stmt_)) {}
  StatementLease& operator=(StatementLease&& o) noexcept {
    if (this != &o) {
      reset();
      cache_ = o.cache_;
      stmt_ = std::move(o.stmt_);
    }
    return *this;
  }

  explicit operator bool() const { return stmt_ != nullptr; }
  PreparedSql* operator->() const { return stmt_.get(); }
  PreparedSql& operator*() const { return *stmt_; }
  // Gives the statement back to its cache.
  void reset() {
    if (stmt_ && cache_) cache_->giveBack(std::move(stmt_));
    stmt_.reset();
  }

 private:
  StatementCache* cache_ = nullptr;
  std::unique_ptr<PreparedSql> stmt_;
};

struct AttachmentHandle {
  IAttachment* att = nullptr;
  StatementCache statements;
  // What the catalogue says of the text columns (catalog.cpp), read once
  // per connection and table: the database's character set, and each
  // table's columns with theirs ("" for a column that holds no text).
  std::string characterSet;
  std::map<std::string, std::map<std::string, std::string>, std::less<>> columnCharacterSets;
};

struct TransactionHandle {
  ITransaction* tra = nullptr;
};

}  // namespace lumenar::db::detail
