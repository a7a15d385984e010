#pragma once
// A column of a query's current record. Reads follow the windows' rules: a null
// text reads empty, a null number reads zero. Writes are allowed only while an
// editable dataset is inserting or editing.
#include <string>

#include "platform/db/value.h"

namespace lumenar::db {

class Query;

enum class FieldType { Text, FixedText, Smallint, Integer, Bigint, Numeric, Double, Date, Time,
                       Timestamp, TextBlob, BinaryBlob, Boolean };

class Field {
 public:
  Field(Query& owner, int index, std::string name, FieldType type, int size, int scale,
        std::string relation, std::string column);

  const std::string& fieldName() const { return name_; }
  FieldType dataType() const { return type_; }
  int size() const { return size_; }    // characters of text columns
  int scale() const { return scale_; }  // decimal places of NUMERIC columns
  const std::string& relation() const { return relation_; }  // table the column came from ("" if computed)
  const std::string& column() const { return column_; }      // column name in that table
  int index() const { return index_; }
  bool readOnly() const { return readOnly_; }
  void setReadOnly(bool r) { readOnly_ = r; }
  bool isNumeric() const;
  bool isText() const;  // CHAR, VARCHAR or a text blob
  // The character set its table's column keeps text in ("WIN1252"), from the
  // database's catalogue; empty when it holds no text or is computed.
  std::string characterSet() const;

  const Value& value() const;
  bool isNull() const;
  std::string asString() const;
  int asInteger() const;
  std::int64_t asInt64() const;
  Decimal asDecimal() const;
  double asFloat() const;
  Date asDate() const;
  Time asTime() const;
  Timestamp asDateTime() const;
  bool asBoolean() const;  // "S", "T", "True", non-zero

  void setValue(Value v);
  void setAsString(std::string_view s);
  void setAsInteger(std::int64_t v);
  void setAsDecimal(const Decimal& v);
  void setAsFloat(double v);
  void setAsDate(Date d);
  void setAsTime(Time t);
  void clear();  // set to null

  Field& operator=(Value v) { setValue(std::move(v)); return *this; }

 private:
  friend class Query;
  void redefine(int index, int size, int scale, std::string relation, std::string column);
  Value coerce(Value v) const;
  Query& owner_;
  int index_;
  std::string name_;
  FieldType type_;
  int size_;
  int scale_;
  std::string relation_;
  std::string column_;
  bool readOnly_ = false;
};

}  // namespace lumenar::db
