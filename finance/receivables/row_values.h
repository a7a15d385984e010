#pragma once
// A row's value read as the receivables' routines use it: an empty column
// counts as zero (or no date), as the stored titles and sale lines leave many
// of them empty.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"
#include "platform/db/query.h"

namespace lumenar::finance::rows {

inline std::int64_t intOf(db::Query& q, const char* column) {
  const db::Field& f = q.fieldByName(column);
  return f.isNull() ? 0 : f.asInt64();
}
inline Decimal decOf(db::Query& q, const char* column) {
  const db::Field& f = q.fieldByName(column);
  return f.isNull() ? Decimal::fromScaled(0, 2) : f.asDecimal();
}
inline std::optional<Date> dateOf(db::Query& q, const char* column) {
  const db::Field& f = q.fieldByName(column);
  return f.isNull() ? std::nullopt : std::optional<Date>(f.asDate());
}
inline std::string textOf(db::Query& q, const char* column) { return q.fieldByName(column).asString(); }

}  // namespace lumenar::finance::rows
