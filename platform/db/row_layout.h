#pragma once
// Private to the database layer: a statement's columns, described once when it
// is prepared, and the compact form in which queries keep the rows they fetch.
//
// A packed row is one block of bytes:
//
//   [null bitmap, one bit per column][fixed slots][text and blob bytes]
//
// A fixed-size value (integers, scaled numerics, floating point, dates, times,
// timestamps, booleans) sits in its slot in Firebird's own binary form. A text
// or blob column's slot holds the offset, from the start of the row, where its
// bytes end; they begin where the previous such column's end. CHAR values are
// kept without their padding and VARCHAR values at their actual length, so a
// row costs its values, not the width of Firebird's message buffer (four bytes
// a character under the UTF8 connection). Reading a value is an offset into the
// row and one conversion: no metadata call, no status object.
#include <firebird/Interface.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/value.h"

namespace lumenar::db::detail {

struct Column {
  std::string alias;     // the name the select gives it
  std::string relation;  // the table it comes from ("" when computed)
  std::string field;     // its name in that table
  unsigned type = 0;     // SQL_* without the nullable bit
  int subType = 0;
  int scale = 0;
  unsigned length = 0;   // bytes in the message buffer
  unsigned offset = 0;   // of the value in the message buffer
  unsigned nullOffset = 0;
  unsigned slot = 0;     // of the value (or of its end offset) in a packed row
  unsigned fixedBytes = 0;  // of a fixed-size value in its slot (0 for text and blobs)
  bool variable = false; // text or blob
  int previousVariable = -1;  // the variable column before this one, -1 for none
  // How a value read row after row is written over the last one: text at its
  // length, a scaled integer as a decimal, anything else as a new value.
  enum class Reuse : unsigned char { None, Text, Scaled } reuse = Reuse::None;

  bool operator==(const Column&) const = default;
};

class RowLayout {
 public:
  explicit RowLayout(Firebird::IMessageMetadata* meta);

  const std::vector<Column>& columns() const { return columns_; }
  unsigned count() const { return static_cast<unsigned>(columns_.size()); }
  unsigned messageLength() const { return messageLength_; }
  // The same columns in the same places (names, tables, types, sizes): rows
  // and fields of one serve the other.
  bool sameColumns(const RowLayout& o) const { return messageLength_ == o.messageLength_ && columns_ == o.columns_; }

  // Packs the row in Firebird's message buffer at the end of out (rows read
  // ahead lie one after another). Blobs are read whole through att and tra.
  void pack(const unsigned char* message, Firebird::IAttachment* att, Firebird::ITransaction* tra,
            std::vector<unsigned char>& out) const;
  // Packs values (one per column), each converted to its column's type.
  void pack(const std::vector<Value>& values, std::vector<unsigned char>& out) const;
  // A row of nulls only.
  void packNulls(std::vector<unsigned char>& out) const;

  bool isNull(const unsigned char* row, unsigned i) const { return (row[i >> 3] >> (i & 7)) & 1u; }
  Value value(const unsigned char* row, unsigned i) const;
  // The same value written over out: text read row after row into the
  // same place reuses the room the last text took.
  void readInto(const unsigned char* row, unsigned i, Value& out) const;

  // Column i of a message buffer as a value (statements with RETURNING, one-off selects).
  Value messageValue(const unsigned char* message, unsigned i, Firebird::IAttachment* att,
                     Firebird::ITransaction* tra) const;

 private:
  // What packing a fetched row does for each column, apart from the
  // columns' names: a row of a hundred columns is packed from a few cache
  // lines of steps.
  struct PackStep {
    enum class Kind : unsigned char { Empty, Fixed1, Fixed2, Fixed4, Fixed8, Char, Varying, Blob };
    std::uint32_t offset = 0;      // of the value in the message buffer
    std::uint32_t nullOffset = 0;
    std::uint32_t slot = 0;        // in the packed row
    std::uint16_t length = 0;      // of a CHAR value in the message buffer
    Kind kind = Kind::Fixed1;
  };
  static_assert(sizeof(PackStep) == 16);

  std::vector<Column> columns_;
  std::vector<PackStep> packSteps_;
  unsigned messageLength_ = 0;
  unsigned fixedEnd_ = 0;
};

using RowLayoutPtr = std::shared_ptr<const RowLayout>;

std::string readBlob(Firebird::IAttachment* att, Firebird::ITransaction* tra, ISC_QUAD id);
ISC_QUAD writeBlob(Firebird::IAttachment* att, Firebird::ITransaction* tra, std::string_view data);

}  // namespace lumenar::db::detail
