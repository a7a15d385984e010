#pragma once
// Private to the database layer: the Firebird object API and the conversions
// between its message buffers and our values. Nothing outside platform/db
// includes this header.
#include <firebird/Interface.h>

#include <string>
#include <vector>

#include "platform/db/sql_text.h"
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

struct AttachmentHandle {
  IAttachment* att = nullptr;
};

struct TransactionHandle {
  ITransaction* tra = nullptr;
};

// A prepared statement with its parameters bound from values by name.
class PreparedSql {
 public:
  PreparedSql() = default;
  ~PreparedSql();
  PreparedSql(const PreparedSql&) = delete;
  PreparedSql& operator=(const PreparedSql&) = delete;

  void prepare(IAttachment* att, ITransaction* tra, const std::string& sqlText);
  bool prepared() const { return stmt_ != nullptr; }
  const ParsedSql& parsed() const { return parsed_; }
  IMessageMetadata* outputMetadata() const { return outMeta_; }
  bool hasResultSet() const;

  // values[i] belongs to parsed().paramNames[i].
  IResultSet* openCursor(ITransaction* tra, const std::vector<Value>& values);
  std::int64_t execute(ITransaction* tra, const std::vector<Value>& values);
  // The row a statement with RETURNING gave on its last execute().
  const std::vector<Value>& lastOutput() const { return lastOutput_; }
  void release();

 private:
  void bind(ITransaction* tra, const std::vector<Value>& values);
  IAttachment* att_ = nullptr;
  IStatement* stmt_ = nullptr;
  IMessageMetadata* inMeta_ = nullptr;
  IMessageMetadata* outMeta_ = nullptr;
  IMessageMetadata* boundMeta_ = nullptr;
  std::vector<unsigned char> inBuf_;
  ParsedSql parsed_;
  std::vector<Value> lastOutput_;
};

// Column i of an output message as a value (blobs read whole).
Value readColumn(IMessageMetadata* meta, unsigned i, const unsigned char* buf, IAttachment* att,
                 ITransaction* tra);

}  // namespace lumenar::db::detail
