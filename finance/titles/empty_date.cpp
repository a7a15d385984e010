#include "finance/titles/empty_date.h"

namespace lumenar::finance {
namespace {

// The last date older databases wrote for "none", as a date and in SQL.
Date lastEmpty() { return makeDate(1900, 1, 1); }
constexpr std::string_view kLastEmptySql = "'1900-01-01'";

}  // namespace

bool isEmptyDate(const std::optional<Date>& d) { return !d || *d <= lastEmpty(); }

bool isEmptyDate(const db::Value& d) { return db::isNull(d) || db::toDate(d) <= lastEmpty(); }

std::string emptyDateSql(std::string_view column) {
  const std::string c(column);
  return "(" + c + " is null or " + c + " <= " + std::string(kLastEmptySql) + ")";
}

// Never null, so that "not" of it reads as the empty date does.
std::string standingDateSql(std::string_view column) {
  const std::string c(column);
  return "(" + c + " is not null and " + c + " > " + std::string(kLastEmptySql) + ")";
}

}  // namespace lumenar::finance
