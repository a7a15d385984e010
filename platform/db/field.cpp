#include "platform/db/field.h"

#include "platform/base/codepage.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/query.h"

namespace lumenar::db {

Field::Field(Query& owner, int index, std::string name, FieldType type, int size, int scale, std::string relation,
             std::string column)
    : owner_(owner), index_(index), name_(std::move(name)), type_(type), size_(size), scale_(scale),
      relation_(std::move(relation)), column_(std::move(column)) {}

void Field::redefine(int index, int size, int scale, std::string relation, std::string column) {
  index_ = index;
  size_ = size;
  scale_ = scale;
  relation_ = std::move(relation);
  column_ = std::move(column);
}

bool Field::isNumeric() const {
  switch (type_) {
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Bigint:
    case FieldType::Numeric:
    case FieldType::Double: return true;
    default: return false;
  }
}

bool Field::isText() const {
  return type_ == FieldType::Text || type_ == FieldType::FixedText || type_ == FieldType::TextBlob;
}

std::string Field::characterSet() const {
  if (!isText() || relation_.empty() || column_.empty()) return {};
  return owner_.database().columnCharacterSet(relation_, column_);
}

const Value& Field::value() const { return owner_.fieldValue(index_); }
bool Field::isNull() const { return db::isNull(value()); }
std::string Field::asString() const { return toText(value()); }
int Field::asInteger() const { return static_cast<int>(toInt64(value())); }
std::int64_t Field::asInt64() const { return toInt64(value()); }
Decimal Field::asDecimal() const {
  const Value& v = value();
  if (const auto* d = std::get_if<Decimal>(&v)) return *d;
  return toDecimal(v, type_ == FieldType::Double ? 4 : scale_);
}
double Field::asFloat() const { return toDouble(value()); }
Date Field::asDate() const { return toDate(value()); }
Time Field::asTime() const { return toTime(value()); }
Timestamp Field::asDateTime() const { return toTimestamp(value()); }

bool Field::asBoolean() const {
  const Value& v = value();
  if (const auto* s = std::get_if<std::string>(&v))
    return *s == "S" || *s == "s" || *s == "T" || *s == "True" || *s == "true" || *s == "1";
  if (isNull()) return false;
  return toInt64(v) != 0;
}

// Values take the column's type on assignment: text is cut to the column's
// size (as the original string fields did), numbers are rounded to the
// column's places with ties to even, and an empty text clears a non-text field.
Value Field::coerce(Value v) const {
  if (db::isNull(v)) return v;
  switch (type_) {
    case FieldType::Text:
    case FieldType::FixedText: {
      std::string s = toText(v);
      if (size_ > 0 && utf8Length(s) > static_cast<size_t>(size_)) s = utf8Substr(s, 0, static_cast<size_t>(size_));
      return s;
    }
    case FieldType::TextBlob: return toText(v);
    case FieldType::BinaryBlob:
      if (const auto* b = std::get_if<Bytes>(&v)) return *b;
      return Bytes{toText(v)};
    default: break;
  }
  if (const auto* s = std::get_if<std::string>(&v); s && s->find_first_not_of(' ') == std::string::npos)
    return std::monostate{};
  switch (type_) {
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Bigint:
    case FieldType::Boolean: return toInt64(v);
    case FieldType::Numeric: return toDecimal(v, scale_);
    case FieldType::Double: return toDouble(v);
    case FieldType::Date: return toDate(v);
    case FieldType::Time: return toTime(v);
    case FieldType::Timestamp: return toTimestamp(v);
    default: return v;
  }
}

void Field::setValue(Value v) {
  if (readOnly_) throw DbError(owner_.name() + ": Field '" + name_ + "' cannot be modified");
  owner_.setFieldValue(*this, coerce(std::move(v)));
}

void Field::setAsString(std::string_view s) { setValue(std::string(s)); }
void Field::setAsInteger(std::int64_t v) { setValue(v); }
void Field::setAsDecimal(const Decimal& v) { setValue(v); }
void Field::setAsFloat(double v) { setValue(v); }
void Field::setAsDate(Date d) { setValue(d); }
void Field::setAsTime(Time t) { setValue(t); }
void Field::clear() { setValue(std::monostate{}); }

}  // namespace lumenar::db
