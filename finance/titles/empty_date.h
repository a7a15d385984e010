#pragma once
// The one reading of the empty date in a title's or a cheque's dates (BAIXA,
// DEVOLUCAO), in C++ and in SQL: every road asks here whether one is open.
//
// Older databases wrote 30/12/1899 (an empty date read back) or 01/01/1900
// for "none": only a date after 01/01/1900 stands.
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/datetime.h"
#include "platform/db/value.h"

namespace lumenar::finance {

// None, or on or before 01/01/1900: the title is open, the cheque not settled
// nor bounced.
bool isEmptyDate(const std::optional<Date>& d);
bool isEmptyDate(const db::Value& d);
// The same in SQL over a date column ("contarec.baixa"): empty, or standing.
std::string emptyDateSql(std::string_view column);
std::string standingDateSql(std::string_view column);

}  // namespace lumenar::finance
