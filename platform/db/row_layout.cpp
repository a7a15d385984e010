/*
 * Turns Firebird message buffers and loose values into packed rows, and packed rows back into
 * values. The RowLayout constructor reads the statement's metadata once and fixes each column's
 * slot; after that its methods are const and work from those stored columns. A fetched row goes
 * through pack, which copies fixed-size bytes as they stand and appends text and blob bytes behind
 * the slots; value and readInto later find them by offset. Rows built from values take the other
 * pack, which converts first, and messageValue skips packing and reads the message directly.
 */
#include "platform/db/row_layout.h"

#include <algorithm>
#include <cstring>
#include <variant>

#include "platform/db/error.h"
#include "platform/db/fb_api.h"

namespace lumenar::db::detail {
namespace {

// Bytes moved per blob call. Firebird segment lengths are 16-bit, so this must stay below 65,536.
constexpr unsigned kBlobSegment = 32 * 1024;

// Copies the bytes out instead of casting the pointer: slots in a packed row follow one another
// without padding, so a number there may be misaligned for its type.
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

bool isVariable(unsigned type) { return type == SQL_TEXT || type == SQL_VARYING || type == SQL_BLOB; }

// Bytes of a fixed-size value in a packed row: the size Firebird gives it.
unsigned fixedSize(unsigned type) {
  // These sizes must match what pack copies from the message and what fixedValue loads. A type not
  // listed stops the layout from being built at all.
  switch (type) {
    case SQL_SHORT: return 2;
    case SQL_LONG:
    case SQL_FLOAT:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME: return 4;
    case SQL_INT64:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
    case SQL_TIMESTAMP: return 8;
    case SQL_BOOLEAN: return 1;
    case SQL_NULL: return 0;
    default: throw DbError("unsupported column type " + std::to_string(type));
  }
}

Date decodeDate(ISC_DATE d) {
  unsigned y, m, day;
  util()->decodeDate(d, &y, &m, &day);
  return makeDate(static_cast<int>(y), m, day);
}

Time decodeTime(ISC_TIME t) {
  unsigned h, mi, s, f;
  util()->decodeTime(t, &h, &mi, &s, &f);
  return Time{static_cast<int>(h), static_cast<int>(mi), static_cast<int>(s), static_cast<int>(f)};
}

ISC_DATE encodeDate(Date d) {
  return util()->encodeDate(static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                            static_cast<unsigned>(d.day()));
}

ISC_TIME encodeTime(Time t) {
  return util()->encodeTime(static_cast<unsigned>(t.hour), static_cast<unsigned>(t.minute),
                            static_cast<unsigned>(t.second), static_cast<unsigned>(t.fraction));
}

// A fixed-size value from Firebird's binary form (message buffer or packed row).
bool isInteger(const Column& c) { return c.type == SQL_SHORT || c.type == SQL_LONG || c.type == SQL_INT64; }

// An integer column's stored number (scaled when the column has decimals).
std::int64_t integerOf(const Column& c, const unsigned char* p) {
  return c.type == SQL_SHORT ? load<std::int16_t>(p) : c.type == SQL_LONG ? load<std::int32_t>(p) : load<std::int64_t>(p);
}

// Serves message buffers and packed rows alike, because packing leaves the binary form as it was.
// A NUMERIC with scale -2 and stored number 1250 becomes the decimal 12.50.
Value fixedValue(const Column& c, const unsigned char* p) {
  switch (c.type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
      const std::int64_t raw = integerOf(c, p);
      if (c.scale < 0) return Decimal::fromScaled(raw, -c.scale);
      return raw;
    }
    case SQL_FLOAT: return static_cast<double>(load<float>(p));
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return load<double>(p);
    case SQL_BOOLEAN: return static_cast<std::int64_t>(*p != 0);
    case SQL_TYPE_DATE: return decodeDate(load<ISC_DATE>(p));
    case SQL_TYPE_TIME: return decodeTime(load<ISC_TIME>(p));
    case SQL_TIMESTAMP: {
      auto ts = load<ISC_TIMESTAMP>(p);
      return Timestamp{decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time)};
    }
    default: return std::monostate{};
  }
}

// The value converted to its column's binary form.
void storeFixed(const Column& c, const Value& v, unsigned char* p) {
  switch (c.type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
      // The reverse of fixedValue: with scale -2, 12.5 becomes a decimal of two places, whose raw
      // number 1250 is what gets stored.
      std::int64_t raw = c.scale < 0 ? toDecimal(v, -c.scale).raw() : toInt64(v);
      if (c.type == SQL_SHORT) store(p, static_cast<std::int16_t>(raw));
      else if (c.type == SQL_LONG) store(p, static_cast<std::int32_t>(raw));
      else store(p, raw);
      break;
    }
    case SQL_FLOAT: store(p, static_cast<float>(toDouble(v))); break;
    case SQL_DOUBLE:
    case SQL_D_FLOAT: store(p, toDouble(v)); break;
    case SQL_BOOLEAN: *p = toInt64(v) != 0; break;
    case SQL_TYPE_DATE: store(p, encodeDate(toDate(v))); break;
    case SQL_TYPE_TIME: store(p, encodeTime(toTime(v))); break;
    case SQL_TIMESTAMP: {
      Timestamp ts = toTimestamp(v);
      store(p, ISC_TIMESTAMP{encodeDate(ts.date), encodeTime(ts.time)});
      break;
    }
    default: break;
  }
}

// Subtype 1 is a text blob and comes back as a string like CHAR and VARCHAR; other blobs become
// Bytes, so callers can tell them apart.
Value bytesValue(const Column& c, std::string data) {
  if (c.type == SQL_BLOB && c.subType != 1) return Bytes{std::move(data)};
  return data;
}

// A CHAR value without its padding: under the UTF8 connection its buffer is
// four bytes a character, mostly spaces, so they are skipped a word at a time.
std::string_view trimmedChar(const unsigned char* p, unsigned length) {
  // Eight ASCII spaces, equal in either byte order. For "AB" padded to 40 bytes, the word loop
  // goes from 40 down to 8 and stops, since that word holds the letters; the byte loop then ends
  // at 2.
  constexpr std::uint64_t kSpaces = 0x2020202020202020ull;
  while (length >= 8 && load<std::uint64_t>(p + length - 8) == kSpaces) length -= 8;
  while (length > 0 && p[length - 1] == ' ') --length;
  return {reinterpret_cast<const char*>(p), length};
}

// Text and blob bytes of a message column (CHAR without its padding).
std::string messageBytes(const Column& c, const unsigned char* message, Firebird::IAttachment* att,
                         Firebird::ITransaction* tra) {
  const unsigned char* p = message + c.offset;
  switch (c.type) {
    case SQL_TEXT: return std::string(trimmedChar(p, c.length));
    case SQL_VARYING: return std::string(reinterpret_cast<const char*>(p + 2), load<std::uint16_t>(p));
    default: return readBlob(att, tra, load<ISC_QUAD>(p));
  }
}

}  // namespace

std::string readBlob(Firebird::IAttachment* att, Firebird::ITransaction* tra, ISC_QUAD id) {
  Status st;
  Firebird::IBlob* blob = att->openBlob(&st, tra, &id, 0, nullptr);
  std::string out;
  char chunk[kBlobSegment];
  for (;;) {
    unsigned got = 0;
    int r = blob->getSegment(&st, sizeof chunk, chunk, &got);
    // RESULT_SEGMENT means the chunk filled before the segment ended: its bytes count and the next
    // call brings the rest. Other results end the loop.
    if (r == Firebird::IStatus::RESULT_OK || r == Firebird::IStatus::RESULT_SEGMENT)
      out.append(chunk, got);
    else
      break;
  }
  blob->close(&st);
  return out;
}

ISC_QUAD writeBlob(Firebird::IAttachment* att, Firebird::ITransaction* tra, std::string_view data) {
  Status st;
  ISC_QUAD id{};
  Firebird::IBlob* blob = att->createBlob(&st, tra, &id, 0, nullptr);
  // 100,000 bytes go out as three full segments and one of 1,696. Empty data writes no segment and
  // leaves an empty blob.
  for (size_t pos = 0; pos < data.size(); pos += kBlobSegment) {
    size_t n = std::min<size_t>(kBlobSegment, data.size() - pos);
    blob->putSegment(&st, static_cast<unsigned>(n), data.data() + pos);
  }
  blob->close(&st);
  return id;
}

RowLayout::RowLayout(Firebird::IMessageMetadata* meta) {
  Status st;
  unsigned n = meta->getCount(&st);
  messageLength_ = meta->getMessageLength(&st);
  columns_.resize(n);
  // Slots start after the null bitmap, one bit per column rounded up to whole bytes: ten columns
  // need two.
  unsigned slot = (n + 7) / 8;
  int lastVariable = -1;
  for (unsigned i = 0; i < n; ++i) {
    Column& c = columns_[i];
    c.alias = meta->getAlias(&st, i);
    c.relation = meta->getRelation(&st, i);
    c.field = meta->getField(&st, i);
    c.type = meta->getType(&st, i) & ~1u;
    c.subType = meta->getSubType(&st, i);
    c.scale = meta->getScale(&st, i);
    c.length = meta->getLength(&st, i);
    c.offset = meta->getOffset(&st, i);
    c.nullOffset = meta->getNullOffset(&st, i);
    c.slot = slot;
    c.variable = isVariable(c.type);
    // Must agree with bytesValue: binary blobs yield Bytes, so they keep Reuse::None and are not
    // written as strings.
    if (c.variable && !(c.type == SQL_BLOB && c.subType != 1)) c.reuse = Column::Reuse::Text;
    if (isInteger(c) && c.scale < 0) c.reuse = Column::Reuse::Scaled;
    if (c.variable) {
      // Links each text or blob to the one before it, whose stored end is this one's beginning.
      // Only the four-byte end offset is in the slot.
      c.previousVariable = lastVariable;
      lastVariable = static_cast<int>(i);
      slot += 4;
    } else {
      c.fixedBytes = fixedSize(c.type);
      slot += c.fixedBytes;
    }
  }
  // First byte after the slots, where the first text begins. For INTEGER, VARCHAR, SMALLINT,
  // VARCHAR the slots are at 1, 5, 9 and 11 and this is 15; the texts "AB" and "xyz" then store
  // the ends 17 and 20.
  fixedEnd_ = slot;
  packSteps_.reserve(n);
  for (const Column& c : columns_) {
    using Kind = PackStep::Kind;
    PackStep step{c.offset, c.nullOffset, c.slot, 0, Kind::Fixed1};
    if (c.type == SQL_TEXT) {
      step.kind = Kind::Char;
      step.length = static_cast<std::uint16_t>(c.length);  // at most 32,767 bytes
    } else if (c.type == SQL_VARYING) {
      step.kind = Kind::Varying;
    } else if (c.type == SQL_BLOB) {
      step.kind = Kind::Blob;
    } else {
      step.kind = c.fixedBytes == 8   ? Kind::Fixed8
                  : c.fixedBytes == 4 ? Kind::Fixed4
                  : c.fixedBytes == 2 ? Kind::Fixed2
                  : c.fixedBytes == 1 ? Kind::Fixed1
                                      : Kind::Empty;
    }
    packSteps_.push_back(step);
  }
}

void RowLayout::pack(const unsigned char* message, Firebird::IAttachment* att, Firebird::ITransaction* tra,
                     std::vector<unsigned char>& out) const {
  using Kind = PackStep::Kind;
  // Rows already in out stay; offsets stored in this row are counted from base, so the row can be
  // copied elsewhere unchanged.
  const std::size_t base = out.size();
  out.resize(base + fixedEnd_);  // the null bits and the slots of nulls zero
  unsigned char* row = out.data() + base;  // again after each text, which may move it
  // Where the texts so far end: a null text's slot holds it too.
  const auto endTexts = [&](const PackStep& step) { store(row + step.slot, static_cast<std::uint32_t>(out.size() - base)); };
  const auto append = [&](const unsigned char* from, std::size_t n, const PackStep& step) {
    // The source must not lie in out, which may reallocate here. The row pointer is renewed before
    // the end offset is written through it.
    out.insert(out.end(), from, from + n);
    row = out.data() + base;
    endTexts(step);
  };
  // Most columns of a wide row are often null: their bits are gathered
  // eight at a time.
  unsigned nulls = 0;
  const unsigned count = static_cast<unsigned>(packSteps_.size());
  for (unsigned i = 0; i < count; ++i) {
    // Column 8 writes the byte for columns 0 to 7. The last byte, full or partial, is written
    // after the loop; with ten columns that is byte 1.
    if (i != 0 && (i & 7) == 0) {
      row[(i >> 3) - 1] = static_cast<unsigned char>(nulls);
      nulls = 0;
    }
    const PackStep& step = packSteps_[i];
    const unsigned char* p = message + step.offset;
    if (load<std::int16_t>(message + step.nullOffset) != 0) {
      nulls |= 1u << (i & 7);
      // Relies on the order of Kind, where the variable kinds come from Char on. Without this end
      // offset the next text would start from zero instead of from the previous text's end.
      if (step.kind >= Kind::Char) endTexts(step);
      continue;
    }
    unsigned char* slot = row + step.slot;
    switch (step.kind) {
      case Kind::Empty: break;
      case Kind::Fixed1: *slot = *p; break;
      case Kind::Fixed2: std::memcpy(slot, p, 2); break;
      case Kind::Fixed4: std::memcpy(slot, p, 4); break;
      case Kind::Fixed8: std::memcpy(slot, p, 8); break;
      case Kind::Char: {
        const std::string_view s = trimmedChar(p, step.length);
        append(reinterpret_cast<const unsigned char*>(s.data()), s.size(), step);
        break;
      }
      case Kind::Varying: append(p + 2, load<std::uint16_t>(p), step); break;
      case Kind::Blob: {
        const std::string data = readBlob(att, tra, load<ISC_QUAD>(p));
        append(reinterpret_cast<const unsigned char*>(data.data()), data.size(), step);
        break;
      }
    }
  }
  if (count != 0) row[(count - 1) >> 3] = static_cast<unsigned char>(nulls);
}

void RowLayout::pack(const std::vector<Value>& values, std::vector<unsigned char>& out) const {
  // Unlike the other pack, this replaces what out held, so offsets count from its start.
  out.assign(fixedEnd_, 0);
  for (unsigned i = 0; i < columns_.size(); ++i) {
    const Column& c = columns_[i];
    // Columns past the end of values count as null; packNulls relies on this by passing an empty
    // list.
    const Value& v = i < values.size() ? values[i] : Value{};
    bool null = db::isNull(v) || c.type == SQL_NULL;
    if (null) out[i >> 3] |= static_cast<unsigned char>(1u << (i & 7));
    if (!c.variable) {
      if (!null) storeFixed(c, v, out.data() + c.slot);
      continue;
    }
    if (!null) {
      // Text and bytes are copied from where they lie; other values are
      // written as text first.
      std::string converted;
      const std::string* text = std::get_if<std::string>(&v);
      if (!text) {
        const auto* bytes = std::get_if<Bytes>(&v);
        text = bytes ? &bytes->data : &(converted = toText(v));
      }
      std::string_view s = *text;
      // Trimmed as in a fetched row, so CHAR text has the same packed form from either source.
      if (c.type == SQL_TEXT) s = trimmedChar(reinterpret_cast<const unsigned char*>(s.data()),
                                              static_cast<unsigned>(s.size()));
      out.insert(out.end(), s.begin(), s.end());
    }
    // Runs for nulls as well, giving them an empty range and the next text its right start.
    store(out.data() + c.slot, static_cast<std::uint32_t>(out.size()));
  }
}

void RowLayout::packNulls(std::vector<unsigned char>& out) const { pack(std::vector<Value>{}, out); }

Value RowLayout::value(const unsigned char* row, unsigned i) const {
  if (isNull(row, i)) return std::monostate{};
  const Column& c = columns_[i];
  if (!c.variable) return fixedValue(c, row + c.slot);
  // The first text begins at fixedEnd_, later ones at the end stored by the previous variable
  // column, even if that one is null.
  std::uint32_t begin = c.previousVariable < 0 ? fixedEnd_
                                                : load<std::uint32_t>(row + columns_[static_cast<size_t>(c.previousVariable)].slot);
  std::uint32_t end = load<std::uint32_t>(row + c.slot);
  return bytesValue(c, std::string(reinterpret_cast<const char*>(row + begin), end - begin));
}

void RowLayout::readInto(const unsigned char* row, unsigned i, Value& out) const {
  const Column& c = columns_[i];
  if (!isNull(row, i)) {
    switch (c.reuse) {
      case Column::Reuse::Text: {
        const std::uint32_t begin = c.previousVariable < 0
                                        ? fixedEnd_
                                        : load<std::uint32_t>(row + columns_[static_cast<size_t>(c.previousVariable)].slot);
        const auto* text = reinterpret_cast<const char*>(row + begin);
        const std::size_t length = load<std::uint32_t>(row + c.slot) - begin;
        // A string already in out keeps its capacity; after a null or another type a new one is
        // made.
        if (auto* held = std::get_if<std::string>(&out))
          held->assign(text, length);
        else
          out.emplace<std::string>(text, length);
        return;
      }
      case Column::Reuse::Scaled: {
        const Decimal number = Decimal::fromScaled(integerOf(c, row + c.slot), -c.scale);
        if (auto* held = std::get_if<Decimal>(&out))
          *held = number;
        else
          out = number;
        return;
      }
      case Column::Reuse::None: break;
    }
  }
  out = value(row, i);
}

Value RowLayout::messageValue(const unsigned char* message, unsigned i, Firebird::IAttachment* att,
                              Firebird::ITransaction* tra) const {
  const Column& c = columns_[i];
  if (load<std::int16_t>(message + c.nullOffset)) return std::monostate{};
  if (!c.variable) return fixedValue(c, message + c.offset);
  return bytesValue(c, messageBytes(c, message, att, tra));
}

}  // namespace lumenar::db::detail
