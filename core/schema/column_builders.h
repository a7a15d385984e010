/*
 * Builds Column values at compile time, so the table declarations can be constexpr arrays. Each
 * builder fills the fields its type needs and leaves the rest at their defaults.
 */
#pragma once

// Short constructors that keep the column declarations one readable line each.

#include "core/schema/schema.h"

namespace lumenar::core::schema::columns {

constexpr Column chr(std::string_view name, int length) { return {name, ColType::Char, length}; }
constexpr Column varchar(std::string_view name, int length) {
  return {name, ColType::Varchar, length};
}
constexpr Column smallint(std::string_view name) { return {name, ColType::Smallint}; }
constexpr Column integer(std::string_view name) { return {name, ColType::Integer}; }
constexpr Column bigint(std::string_view name) { return {name, ColType::Bigint}; }
constexpr Column numeric(std::string_view name, int precision, int scale) {
  // Values are matched to Column's fields by position: the 0 fills length, so reordering those
  // fields would break this.
  return {name, ColType::Numeric, 0, precision, scale};
}
constexpr Column doublePrecision(std::string_view name) {
  return {name, ColType::DoublePrecision};
}
constexpr Column date(std::string_view name) { return {name, ColType::Date}; }
constexpr Column time(std::string_view name) { return {name, ColType::Time}; }

// Works on a copy and returns it, so it can wrap any builder: notNull(bigint("CODIGO")).
constexpr Column notNull(Column column) {
  column.notNull = true;
  return column;
}

}  // namespace lumenar::core::schema::columns
