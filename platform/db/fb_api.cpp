#include "platform/db/fb_api.h"

#include <cctype>
#include <cstring>
#include <variant>

#include "platform/db/embedded.h"
#include "platform/db/error.h"

namespace lumenar::db::detail {
namespace {

constexpr unsigned kCharsetUtf8 = 4;
constexpr unsigned kBlobSegment = 32 * 1024;

template <class T>
T load(const unsigned char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class T>
void store(unsigned char* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

std::string readBlob(IAttachment* att, ITransaction* tra, ISC_QUAD id) {
  Status st;
  Firebird::IBlob* blob = att->openBlob(&st, tra, &id, 0, nullptr);
  std::string out;
  char chunk[kBlobSegment];
  for (;;) {
    unsigned got = 0;
    int r = blob->getSegment(&st, sizeof chunk, chunk, &got);
    if (r == Firebird::IStatus::RESULT_OK || r == Firebird::IStatus::RESULT_SEGMENT)
      out.append(chunk, got);
    else
      break;
  }
  blob->close(&st);
  return out;
}

ISC_QUAD writeBlob(IAttachment* att, ITransaction* tra, std::string_view data) {
  Status st;
  ISC_QUAD id{};
  Firebird::IBlob* blob = att->createBlob(&st, tra, &id, 0, nullptr);
  for (size_t pos = 0; pos < data.size(); pos += kBlobSegment) {
    size_t n = std::min<size_t>(kBlobSegment, data.size() - pos);
    blob->putSegment(&st, static_cast<unsigned>(n), data.data() + pos);
  }
  blob->close(&st);
  return id;
}

std::int64_t scaledInt(const unsigned char* p, unsigned type) {
  switch (type) {
    case SQL_SHORT: return load<std::int16_t>(p);
    case SQL_LONG: return load<std::int32_t>(p);
    default: return load<std::int64_t>(p);
  }
}

}  // namespace

Firebird::IMaster* master() {
  static Firebird::IMaster* m = [] {
    prepareEmbeddedEngine();
    return Firebird::fb_get_master_interface();
  }();
  return m;
}

Firebird::IUtil* util() { return master()->getUtilInterface(); }

Status::Status() : wrapper_(master()->getStatus()) {}
Status::~Status() { wrapper_.dispose(); }

void throwDbError(const Firebird::FbException& e, const std::string& context) {
  const intptr_t* vec = e.getStatus()->getErrors();
  char text[2048];
  util()->formatStatus(text, sizeof text, e.getStatus());
  std::vector<std::intptr_t> codes;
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

void PreparedSql::release() {
  auto drop = [](auto*& p) {
    if (p) p->release();
    p = nullptr;
  };
  drop(boundMeta_);
  drop(inMeta_);
  drop(outMeta_);
  if (stmt_) {
    try {
      Status st;
      stmt_->free(&st);
    } catch (const Firebird::FbException&) {
      stmt_->release();  // the connection is already gone
    }
    stmt_ = nullptr;
  }
  inBuf_.clear();
}

void PreparedSql::prepare(IAttachment* att, ITransaction* tra, const std::string& sqlText) {
  release();
  // A closing ";" is an isql terminator, not SQL; some stored texts carry one.
  std::string_view text = sqlText;
  while (!text.empty() && (text.back() == ';' || std::isspace(static_cast<unsigned char>(text.back()))))
    text.remove_suffix(1);
  parsed_ = parseNamedParams(text);
  guarded(sqlText, [&] {
    Status st;
    att_ = att;
    stmt_ = att->prepare(&st, tra, 0, parsed_.sql.c_str(), 3, IStatement::PREPARE_PREFETCH_METADATA);
    inMeta_ = stmt_->getInputMetadata(&st);
    outMeta_ = stmt_->getOutputMetadata(&st);
  });
}

bool PreparedSql::hasResultSet() const {
  Status st;
  return outMeta_ && outMeta_->getCount(&st) > 0 &&
         (stmt_->getFlags(&st) & IStatement::FLAG_HAS_CURSOR) != 0;
}

// Parameters take the type of the value given, not the one Firebird inferred:
// a long search pattern then never meets "string truncation", and the server
// converts text to the column's type as the original data layer did.
void PreparedSql::bind(ITransaction* tra, const std::vector<Value>& values) {
  Status st;
  if (boundMeta_) {
    boundMeta_->release();
    boundMeta_ = nullptr;
  }
  unsigned count = inMeta_->getCount(&st);
  if (count != values.size())
    throw DbError("parameter count mismatch: statement has " + std::to_string(count) + ", given " +
                  std::to_string(values.size()));
  Firebird::IMetadataBuilder* b = inMeta_->getBuilder(&st);
  for (unsigned i = 0; i < count; ++i) {
    const Value& v = values[i];
    unsigned described = inMeta_->getType(&st, i) & ~1u;
    if (std::holds_alternative<std::string>(v) && described != SQL_BLOB) {
      b->setType(&st, i, SQL_VARYING + 1);
      b->setLength(&st, i, static_cast<unsigned>(std::max<size_t>(1, std::get<std::string>(v).size())));
      b->setCharSet(&st, i, kCharsetUtf8);
    } else if (std::holds_alternative<std::int64_t>(v) || std::holds_alternative<Decimal>(v)) {
      b->setType(&st, i, SQL_INT64 + 1);
      b->setLength(&st, i, 8);
      b->setScale(&st, i, std::holds_alternative<Decimal>(v) ? -std::get<Decimal>(v).scale() : 0);
    } else if (std::holds_alternative<double>(v)) {
      b->setType(&st, i, SQL_DOUBLE + 1);
      b->setLength(&st, i, 8);
    } else if (std::holds_alternative<Date>(v)) {
      b->setType(&st, i, SQL_TYPE_DATE + 1);
      b->setLength(&st, i, sizeof(ISC_DATE));
    } else if (std::holds_alternative<Time>(v)) {
      b->setType(&st, i, SQL_TYPE_TIME + 1);
      b->setLength(&st, i, sizeof(ISC_TIME));
    } else if (std::holds_alternative<Timestamp>(v)) {
      b->setType(&st, i, SQL_TIMESTAMP + 1);
      b->setLength(&st, i, sizeof(ISC_TIMESTAMP));
    } else {
      b->setType(&st, i, inMeta_->getType(&st, i) | 1u);  // null, blob or bytes: keep the type
    }
  }
  boundMeta_ = b->getMetadata(&st);
  b->release();

  inBuf_.assign(boundMeta_->getMessageLength(&st), 0);
  for (unsigned i = 0; i < count; ++i) {
    const Value& v = values[i];
    unsigned char* p = inBuf_.data() + boundMeta_->getOffset(&st, i);
    store<std::int16_t>(inBuf_.data() + boundMeta_->getNullOffset(&st, i), isNull(v) ? -1 : 0);
    if (isNull(v)) continue;
    unsigned type = boundMeta_->getType(&st, i) & ~1u;
    switch (type) {
      case SQL_VARYING: {
        const std::string& s = std::get<std::string>(v);
        store<std::uint16_t>(p, static_cast<std::uint16_t>(s.size()));
        std::memcpy(p + 2, s.data(), s.size());
        break;
      }
      case SQL_INT64:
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
        std::string_view data = std::holds_alternative<Bytes>(v) ? std::string_view(std::get<Bytes>(v).data)
                                                                 : std::string_view(toText(v));
        std::string copy(data);  // toText may return a temporary
        store(p, writeBlob(att_, tra, copy));
        break;
      }
      default:
        throw DbError("unsupported parameter type " + std::to_string(type));
    }
  }
}

IResultSet* PreparedSql::openCursor(ITransaction* tra, const std::vector<Value>& values) {
  return guarded(parsed_.sql, [&] {
    Status st;
    bind(tra, values);
    return stmt_->openCursor(&st, tra, boundMeta_, inBuf_.data(), outMeta_, 0);
  });
}

std::int64_t PreparedSql::execute(ITransaction* tra, const std::vector<Value>& values) {
  return guarded(parsed_.sql, [&] {
    Status st;
    bind(tra, values);
    std::vector<unsigned char> out(outMeta_->getMessageLength(&st));
    bool hasOut = outMeta_->getCount(&st) > 0;
    stmt_->execute(&st, tra, boundMeta_, inBuf_.data(), hasOut ? outMeta_ : nullptr, hasOut ? out.data() : nullptr);
    lastOutput_.clear();
    if (hasOut) {
      unsigned n = outMeta_->getCount(&st);
      for (unsigned i = 0; i < n; ++i) lastOutput_.push_back(readColumn(outMeta_, i, out.data(), att_, tra));
    }
    return static_cast<std::int64_t>(stmt_->getAffectedRecords(&st));
  });
}

Value readColumn(IMessageMetadata* meta, unsigned i, const unsigned char* buf, IAttachment* att,
                 ITransaction* tra) {
  Status st;
  if (load<std::int16_t>(buf + meta->getNullOffset(&st, i))) return std::monostate{};
  const unsigned char* p = buf + meta->getOffset(&st, i);
  unsigned type = meta->getType(&st, i) & ~1u;
  int scale = meta->getScale(&st, i);
  switch (type) {
    case SQL_TEXT: {
      std::string s(reinterpret_cast<const char*>(p), meta->getLength(&st, i));
      s.erase(s.find_last_not_of(' ') + 1);  // CHAR columns read without their padding
      return s;
    }
    case SQL_VARYING:
      return std::string(reinterpret_cast<const char*>(p + 2), load<std::uint16_t>(p));
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
      std::int64_t raw = scaledInt(p, type);
      if (scale < 0) return Decimal::fromScaled(raw, -scale);
      return raw;
    }
    case SQL_FLOAT: return static_cast<double>(load<float>(p));
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return load<double>(p);
    case SQL_BOOLEAN: return static_cast<std::int64_t>(*p != 0);
    case SQL_TYPE_DATE: {
      unsigned y, m, d;
      util()->decodeDate(load<ISC_DATE>(p), &y, &m, &d);
      return makeDate(static_cast<int>(y), m, d);
    }
    case SQL_TYPE_TIME: {
      unsigned h, mi, s, f;
      util()->decodeTime(load<ISC_TIME>(p), &h, &mi, &s, &f);
      return Time{static_cast<int>(h), static_cast<int>(mi), static_cast<int>(s), static_cast<int>(f)};
    }
    case SQL_TIMESTAMP: {
      auto ts = load<ISC_TIMESTAMP>(p);
      unsigned y, m, d, h, mi, s, f;
      util()->decodeDate(ts.timestamp_date, &y, &m, &d);
      util()->decodeTime(ts.timestamp_time, &h, &mi, &s, &f);
      return Timestamp{makeDate(static_cast<int>(y), m, d),
                       Time{static_cast<int>(h), static_cast<int>(mi), static_cast<int>(s), static_cast<int>(f)}};
    }
    case SQL_BLOB: {
      std::string data = readBlob(att, tra, load<ISC_QUAD>(p));
      if (meta->getSubType(&st, i) == 1) return data;
      return Bytes{std::move(data)};
    }
    default:
      throw DbError("unsupported column type " + std::to_string(type));
  }
}

}  // namespace lumenar::db::detail
