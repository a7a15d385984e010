#pragma once
// One value of a column or parameter. Null is monostate. Conversions follow the
// rules the windows rely on: a null text reads empty and a null number reads zero.
#include <cstdint>
#include <string>
#include <variant>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::db {

// Binary blob contents (pictures); text blobs travel as std::string.
struct Bytes {
  std::string data;
  bool operator==(const Bytes&) const = default;
};

using Value = std::variant<std::monostate, std::int64_t, Decimal, double, std::string, Date, Time,
                           Timestamp, Bytes>;

inline bool isNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

// Conversions used by fields and parameters. Text that is not a number converts
// to a number by throwing ConversionError, as the original data layer raised
// "is not a valid integer value".
std::string toText(const Value& v);
std::int64_t toInt64(const Value& v);
Decimal toDecimal(const Value& v, int scale);
double toDouble(const Value& v);
Date toDate(const Value& v);
Time toTime(const Value& v);
Timestamp toTimestamp(const Value& v);
bool valuesEqual(const Value& a, const Value& b);

}  // namespace lumenar::db
