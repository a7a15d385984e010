/*
 * Carries statements from SQL text to the Firebird engine and back, and keeps prepared ones for
 * reuse. PreparedSql parses and prepares a text, then each openCursor() or execute() binds the
 * values into one message buffer, logs the step and calls the engine. The buffer's format is kept
 * between executions and rebuilt only when a value does not fit it. StatementCache hands a
 * statement to one user at a time and takes it back through giveBack(); its generation number
 * tells which statements were prepared before the last clear().
 */
#include "platform/db/fb_api.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <variant>

#include "platform/db/embedded.h"
#include "platform/db/error.h"
#include "platform/db/search_open.h"
#include "platform/db/statement_log.h"

namespace lumenar::db::detail {
namespace {

constexpr unsigned kCharsetUtf8 = 4;
constexpr unsigned kMaxVarchar = 32765;

// Message offsets point into a plain byte buffer; copying the bytes avoids writing through a
// pointer of the wrong type or alignment.
template <class T>
void store(unsigned char* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

// Room for a text parameter: a little more than asked, so texts of similar
// length share one input format instead of rebuilding it each time.
unsigned textRoom(size_t bytes) {
  // Doubles from 32: 20 bytes get 32, 33 get 64, and 20000 would get 32768 but are held to 32765.
  unsigned room = 32;
  while (room < bytes && room < kMaxVarchar) room *= 2;
  return std::min(std::max<unsigned>(room, static_cast<unsigned>(bytes)), kMaxVarchar);
}

}  // namespace

Firebird::IMaster* master() {
  // A local static runs this once, even with several threads calling; if the preparation throws,
  // the next call tries again.
  static Firebird::IMaster* m = [] {
    prepareEmbeddedEngine();
    return Firebird::fb_get_master_interface();
  }();
  return m;
}

Firebird::IUtil* util() { return master()->getUtilInterface(); }

Status::Status() : wrapper_(master()->getStatus()) {}
Status::~Status() { wrapper_.dispose(); }

// Must run while the exception is alive, since the vector and the text are read from its status.
// The context, when there is one, is added on a line of its own after the engine's message.
void throwDbError(const Firebird::FbException& e, const std::string& context) {
  const intptr_t* vec = e.getStatus()->getErrors();
  char text[2048];
  util()->formatStatus(text, sizeof text, e.getStatus());
  std::vector<std::intptr_t> codes;
  // The vector is a run of pairs, a kind and its value, closed by isc_arg_end. A counted string
  // takes two values, length and pointer, so skipping just one would read the pointer as a kind.
  for (const intptr_t* p = vec; *p != isc_arg_end;) {
    intptr_t kind = *p++;
    if (kind == isc_arg_cstring) {
      p += 2;
      continue;
    }
    if (kind == isc_arg_gds) codes.push_back(*p);
    ++p;
  }
  int sqlCode = static_cast<int>(isc_sqlcode(vec));
  std::string message = text;
  if (!context.empty()) message += "\n[" + context + "]";
  throw DbError(message, sqlCode, std::move(codes));
}

PreparedSql::~PreparedSql() { release(); }

// Can be called repeatedly: each pointer is nulled once dropped. It also runs from the destructor,
// so a Firebird exception from freeing the statement is caught here.
void PreparedSql::release() {
  auto drop = [](auto*& p) {
    if (p) p->release();
    p = nullptr;
  };
  drop(boundMeta_);
  drop(inMeta_);
  drop(outMeta_);
  if (stmt_) {
    if (StatementLog* log = statementLog()) {
      LoggedStep step;
      step.kind = LoggedStep::Kind::Free;
      step.statement = logId_;
      step.untimed = log->paused;
      log->steps.push_back(std::move(step));
    }
    try {
      Status st;
      // A successful free() also gives up the interface, so release() is called only when it
      // fails.
      stmt_->free(&st);
    } catch (const Firebird::FbException&) {
      stmt_->release();  // the connection is already gone
    }
    stmt_ = nullptr;
  }
  bound_.clear();
  loggedFormat_.reset();
  inBuf_.clear();
  layout_.reset();
}

void PreparedSql::prepare(IAttachment* att, ITransaction* tra, const std::string& sqlText) {
  // Frees what an earlier prepare() left, so one object can be prepared again. text_ keeps the
  // text untrimmed, because the cache compares it with what callers pass.
  release();
  text_ = sqlText;
  // A closing ";" is an isql terminator, not SQL; some stored texts carry one.
  std::string_view text = sqlText;
  // "select 1 ; ;" becomes "select 1". The cast matters: isspace() is undefined for a negative
  // char, which a UTF-8 byte can be.
  while (!text.empty() && (text.back() == ';' || std::isspace(static_cast<unsigned char>(text.back()))))
    text.remove_suffix(1);
  parsed_ = parseNamedParams(text);
  guarded(sqlText, [&] {
    Status st;
    att_ = att;
    // Length 0 tells the engine the text ends at its null byte; 3 is the SQL dialect.
    stmt_ = att->prepare(&st, tra, 0, parsed_.sql.c_str(), 3, IStatement::PREPARE_PREFETCH_METADATA);
    inMeta_ = stmt_->getInputMetadata(&st);
    outMeta_ = stmt_->getOutputMetadata(&st);
    // Output columns alone do not make a cursor: a statement can return a single row straight from
    // execute().
    hasCursor_ = outMeta_->getCount(&st) > 0 && (stmt_->getFlags(&st) & IStatement::FLAG_HAS_CURSOR) != 0;
    ddl_ = stmt_->getType(&st) == isc_info_sql_stmt_ddl;
    layout_ = std::make_shared<RowLayout>(outMeta_);
    outBuf_.assign(layout_->messageLength(), 0);
    // One counter serves every PreparedSql, so preparing an object again gives it a new id and a
    // log never confuses the two statements.
    static std::uint64_t prepared = 0;
    logId_ = ++prepared;
    if (StatementLog* log = statementLog()) {
      LoggedStep step;
      step.kind = LoggedStep::Kind::Prepare;
      step.statement = logId_;
      step.sql = parsed_.sql;
      step.untimed = log->paused;
      log->steps.push_back(std::move(step));
      log->knownStatements.insert(logId_);
    }
    unsigned n = inMeta_->getCount(&st);
    // The lowest bit of a type is its nullable flag. It is stripped so that shapes compare by type
    // alone; buildInputMetadata() sets it again for every parameter.
    described_.assign(n, {});
    for (unsigned i = 0; i < n; ++i)
      described_[i] = {inMeta_->getType(&st, i) & ~1u, inMeta_->getScale(&st, i), inMeta_->getLength(&st, i), false};
  });
}

// Parameters take the type of the value given, not the one Firebird inferred:
// a long search pattern then never meets "string truncation", and the server
// converts text to the column's type as the original data layer did.
PreparedSql::ParamShape PreparedSql::shapeFor(unsigned i, const Value& v) const {
  if (const auto* s = std::get_if<std::string>(&v); s && described_[i].type != SQL_BLOB) {
    // A text slot holds at most kMaxVarchar bytes behind its 16-bit length:
    // a longer text is refused here, before anything is copied.
    if (s->size() > kMaxVarchar) throw TextTooLongError(s->size(), kMaxVarchar);
    return {SQL_VARYING, 0, textRoom(std::max<size_t>(1, s->size())), true};
  }
  if (std::holds_alternative<std::int64_t>(v)) return {SQL_INT64, 0, 8, false};
  // Firebird counts decimal places as a negative scale: a Decimal with raw() 1234 and scale() 2
  // travels as 1234 with scale -2, which is 12.34.
  if (const auto* d = std::get_if<Decimal>(&v)) return {SQL_INT64, -d->scale(), 8, false};
  if (std::holds_alternative<double>(v)) return {SQL_DOUBLE, 0, 8, false};
  if (std::holds_alternative<Date>(v)) return {SQL_TYPE_DATE, 0, sizeof(ISC_DATE), false};
  if (std::holds_alternative<Time>(v)) return {SQL_TYPE_TIME, 0, sizeof(ISC_TIME), false};
  if (std::holds_alternative<Timestamp>(v)) return {SQL_TIMESTAMP, 0, sizeof(ISC_TIMESTAMP), false};
  return described_[i];  // null, blob or bytes: the type Firebird described
}

// Starts from the described input and overrides only what differs, so a blob or an untyped null
// keeps the engine's own description. Every slot is made nullable, whatever the column says, so a
// later null needs no new format.
void PreparedSql::buildInputMetadata(const std::vector<ParamShape>& shapes) {
  Status st;
  Firebird::IMetadataBuilder* b = inMeta_->getBuilder(&st);
  for (unsigned i = 0; i < shapes.size(); ++i) {
    const ParamShape& s = shapes[i];
    b->setType(&st, i, s.type | 1u);
    if (s.text) {
      b->setLength(&st, i, s.length);
      b->setCharSet(&st, i, kCharsetUtf8);
    } else if (s.type != described_[i].type || s.scale != described_[i].scale) {
      b->setLength(&st, i, s.length);
      b->setScale(&st, i, s.scale);
    }
  }
  if (boundMeta_) boundMeta_->release();
  boundMeta_ = b->getMetadata(&st);
  b->release();
  bound_ = shapes;
  // The logged format describes the old layout. Steps already in a log share ownership of it and
  // keep it; the next logged execution builds a new one.
  loggedFormat_.reset();
  boundOffsets_.resize(shapes.size());
  boundNullOffsets_.resize(shapes.size());
  for (unsigned i = 0; i < shapes.size(); ++i) {
    // Offsets follow from the whole format, so they are read again with each rebuild, and the
    // buffer is sized to match.
    boundOffsets_[i] = boundMeta_->getOffset(&st, i);
    boundNullOffsets_[i] = boundMeta_->getNullOffset(&st, i);
  }
  inBuf_.assign(boundMeta_->getMessageLength(&st), 0);
}

// The input format is built once and kept while the values fit it: same
// types, texts no longer than its room, and a null fits anything.
void PreparedSql::bind(ITransaction* tra, const std::vector<Value>& values) {
  if (described_.size() != values.size())
    throw DbError("parameter count mismatch: statement has " + std::to_string(described_.size()) + ", given " +
                  std::to_string(values.size()));
  bool fits = boundMeta_ != nullptr || values.empty();
  std::vector<ParamShape> wanted(values.size());
  for (unsigned i = 0; i < values.size(); ++i) {
    bool null = isNull(values[i]);
    // A null takes the shape already bound, so it never forces a rebuild. Before the first format
    // there is none to take, and the described type serves.
    wanted[i] = null && boundMeta_ ? bound_[i] : shapeFor(i, values[i]);
    if (!boundMeta_ || null) continue;
    const ParamShape& have = bound_[i];
    // With room for 64 bytes bound, a text of 20 wants 32 and fits; one of 100 wants 128 and
    // causes a rebuild.
    bool same = have.type == wanted[i].type && have.scale == wanted[i].scale && have.text == wanted[i].text &&
                (!wanted[i].text || have.length >= wanted[i].length);
    if (!same) fits = false;
    // When another parameter forces the rebuild, this one keeps its larger room, so the room of a
    // text parameter does not shrink while it stays text.
    if (wanted[i].text && have.text) wanted[i].length = std::max(wanted[i].length, have.length);
  }
  if (!fits || !boundMeta_) buildInputMetadata(wanted);

  for (unsigned i = 0; i < values.size(); ++i) {
    const Value& v = values[i];
    unsigned char* p = inBuf_.data() + boundOffsets_[i];
    // The indicator is -1 for null and 0 for a value. It is written on each execution because the
    // buffer still holds the previous one's.
    store<std::int16_t>(inBuf_.data() + boundNullOffsets_[i], isNull(v) ? -1 : 0);
    if (isNull(v)) continue;
    switch (bound_[i].type) {
      case SQL_VARYING: {
        const std::string& s = std::get<std::string>(v);
        if (s.size() > bound_[i].length) throw TextTooLongError(s.size(), bound_[i].length);
        // A varying slot is a 16-bit length followed by the bytes, hence the offset of 2; no
        // terminator is stored.
        store<std::uint16_t>(p, static_cast<std::uint16_t>(s.size()));
        std::memcpy(p + 2, s.data(), s.size());
        break;
      }
      case SQL_INT64:
        // Both kinds share this type: for a Decimal only the raw number goes here, its scale being
        // part of the format.
        store<std::int64_t>(p, std::holds_alternative<Decimal>(v) ? std::get<Decimal>(v).raw()
                                                                  : std::get<std::int64_t>(v));
        break;
      case SQL_DOUBLE: store<double>(p, std::get<double>(v)); break;
      case SQL_TYPE_DATE: {
        Date d = std::get<Date>(v);
        store<ISC_DATE>(p, util()->encodeDate(static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                                              static_cast<unsigned>(d.day())));
        break;
      }
      case SQL_TYPE_TIME: {
        Time t = std::get<Time>(v);
        store<ISC_TIME>(p, util()->encodeTime(t.hour, t.minute, t.second, t.fraction));
        break;
      }
      case SQL_TIMESTAMP: {
        Timestamp ts = std::get<Timestamp>(v);
        ISC_TIMESTAMP out;
        out.timestamp_date = util()->encodeDate(static_cast<int>(ts.date.year()), static_cast<unsigned>(ts.date.month()),
                                                static_cast<unsigned>(ts.date.day()));
        out.timestamp_time = util()->encodeTime(ts.time.hour, ts.time.minute, ts.time.second, ts.time.fraction);
        store(p, out);
        break;
      }
      case SQL_BLOB: {
        // The slot holds only what writeBlob() returns; the content goes to the engine now, in the
        // same transaction that will execute the statement.
        std::string data = std::holds_alternative<Bytes>(v) ? std::get<Bytes>(v).data : toText(v);
        store(p, writeBlob(att_, tra, data));
        break;
      }
      default:
        throw DbError("unsupported parameter type " + std::to_string(bound_[i].type));
    }
  }
}

// Must follow bind(): it copies the message just filled, with the format and offsets that belong
// to it.
void PreparedSql::logExecution(ITransaction* tra, const std::vector<Value>& values, bool cursor) const {
  StatementLog* log = statementLog();
  if (!log) return;
  // Built in its place in the log: a log holds thousands of steps.
  LoggedStep& step = log->steps.emplace_back();
  step.kind = cursor ? LoggedStep::Kind::OpenCursor : LoggedStep::Kind::Execute;
  step.statement = logId_;
  step.transaction = reinterpret_cast<std::uintptr_t>(tra);
  // The insertion succeeds only for a statement this log has not met, one prepared before the log
  // was installed. Its SQL is then recorded with its first execution, as no Prepare step holds it.
  if (log->knownStatements.insert(logId_).second) {
    step.sql = parsed_.sql;
    step.preparedBefore = true;
  }
  step.untimed = log->paused;
  step.message.assign(reinterpret_cast<const char*>(inBuf_.data()), inBuf_.size());
  if (bound_.empty()) return;
  if (!loggedFormat_) {
    auto format = std::make_shared<LoggedFormat>();
    format->reserve(bound_.size());
    for (unsigned i = 0; i < bound_.size(); ++i)
      format->push_back({bound_[i].type, bound_[i].scale, bound_[i].length, bound_[i].text ? kCharsetUtf8 : 0u,
                         boundOffsets_[i], boundNullOffsets_[i]});
    loggedFormat_ = std::move(format);
  }
  step.format = loggedFormat_;
  for (unsigned i = 0; i < bound_.size(); ++i) {
    if (bound_[i].type != SQL_BLOB || isNull(values[i])) continue;
    // The message does not contain the blob's content, so it is logged apart, indexed by
    // parameter. The list is sized at the first blob, and steps without one leave it empty.
    step.blobs.resize(bound_.size());
    step.blobs[i] = std::holds_alternative<Bytes>(values[i]) ? std::get<Bytes>(values[i]).data : toText(values[i]);
  }
}

IResultSet* PreparedSql::openCursor(ITransaction* tra, const std::vector<Value>& values) {
  return guarded(parsed_.sql, [&] {
    Status st;
    bind(tra, values);
    // Logged before the engine is called, so an execution the engine refuses is in the log too;
    // one that fails in bind() is not.
    logExecution(tra, values, true);
    return stmt_->openCursor(&st, tra, boundMeta_, inBuf_.data(), outMeta_, 0);
  });
}

std::int64_t PreparedSql::execute(ITransaction* tra, const std::vector<Value>& values) {
  return guarded(parsed_.sql, [&] {
    Status st;
    bind(tra, values);
    logExecution(tra, values, false);
    bool hasOut = layout_->count() > 0;
    // Without output columns the engine gets no output buffer. Otherwise it fills outBuf_, and the
    // values are read from it at once into lastOutput_, replacing those of the previous execution.
    stmt_->execute(&st, tra, boundMeta_, inBuf_.data(), hasOut ? outMeta_ : nullptr, hasOut ? outBuf_.data() : nullptr);
    lastOutput_.clear();
    for (unsigned i = 0; hasOut && i < layout_->count(); ++i)
      lastOutput_.push_back(layout_->messageValue(outBuf_.data(), i, att_, tra));
    return static_cast<std::int64_t>(stmt_->getAffectedRecords(&st));
  });
}

namespace {

// Texts remembered as seen lately: a few times the statements kept.
constexpr std::size_t kSeenTexts = 256;

}  // namespace

// The kept texts share long beginnings (the same select with another
// order): their hashes tell them apart before their texts are compared.
std::unique_ptr<PreparedSql> StatementCache::take(List& list, const std::string& text, std::size_t hash) {
  // Searched from the end, where the most recently used statements are.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if ((*it)->textHash != hash || (*it)->text() != text) continue;
    std::unique_ptr<PreparedSql> found = std::move(*it);
    // A reverse iterator's base() is one place past its element, so the next one's base() is the
    // element itself. The statement was moved out first; only an empty pointer is erased.
    list.erase(std::next(it).base());
    return found;
  }
  return nullptr;
}

// Asks and records in one call. A hash already there keeps its place, and the 257th pushes out the
// oldest. Two texts with one hash would only put a statement in the other list, since take() still
// compares the texts.
bool StatementCache::seenLately(std::size_t hash) {
  if (std::find(seen_.begin(), seen_.end(), hash) != seen_.end()) return true;
  seen_.push_back(hash);
  if (seen_.size() > kSeenTexts) seen_.pop_front();
  return false;
}

// A statement found leaves its list, so a second user of the same text meanwhile gets one prepared
// anew. One found among the recent ones is marked repeated, and giveBack() then files it in the
// other list.
std::unique_ptr<PreparedSql> StatementCache::acquire(IAttachment* att, ITransaction* tra, const std::string& text) {
  const std::size_t hash = std::hash<std::string>{}(text);
  if (std::unique_ptr<PreparedSql> found = take(repeated_, text, hash)) return found;
  if (std::unique_ptr<PreparedSql> found = take(recent_, text, hash)) {
    found->repeated = true;
    return found;
  }
  auto stmt = std::make_unique<PreparedSql>();
  stmt->prepare(att, tra, text);
  stmt->generation = generation_;
  stmt->textHash = hash;
  stmt->repeated = seenLately(hash);
  return stmt;
}

void StatementCache::giveBack(std::unique_ptr<PreparedSql> stmt) {
  // Whatever is not put in a list is freed on return, since the pointer is owned here.
  if (!stmt || !stmt->prepared()) return;
  if (stmt->changesSchema()) {
    clear();
    return;
  }
  // Prepared before the last clear(): keeping it would bring back a statement the cache has
  // already forgotten.
  if (stmt->generation != generation_) return;
  List& list = stmt->repeated ? repeated_ : recent_;
  list.push_back(std::move(stmt));
  // One statement was added, so dropping one restores the limit; the front is the least recently
  // used.
  if (list.size() > (&list == &repeated_ ? repeatedCapacity_ : recentCapacity_)) list.erase(list.begin());
}

void StatementCache::clear() {
  // Statements still in use are out of reach here; the new number makes giveBack() drop them when
  // they return.
  ++generation_;
  recent_.clear();
  repeated_.clear();
  seen_.clear();
}

}  // namespace lumenar::db::detail
