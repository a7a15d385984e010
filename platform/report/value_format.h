#pragma once
// The text a data-bound element shows for a value.
//
// Numbers take a three-section mask ("#,###,##0.00;-#,###,##0.00;0.00") with
// Brazilian separators; without a mask a fixed-point value shows all its
// digits with a decimal comma ("1234,50"). Dates, times and timestamps take a
// format of these tokens (anything else is copied; text in quotes verbatim):
//   d dd  day          m mm  month (minutes right after an hour token)
//   mmm mmmm  month name ("jan", "janeiro")     yy yyyy  year
//   h hh  hour         n nn  minutes            s ss  seconds
// The default date format is "dd/mm/yyyy" and the time format "hh:nn:ss".
// A null value shows as empty text, whatever the mask.
#include <string>
#include <string_view>

#include "platform/base/datetime.h"
#include "platform/db/value.h"

namespace lumenar::report {

std::string formatValue(const db::Value& value, std::string_view mask = {});
// The same written over out, whose room a caller may keep from cell to cell.
void formatValue(const db::Value& value, std::string_view mask, std::string& out);
std::string formatDateTime(const Timestamp& value, std::string_view format);

}  // namespace lumenar::report
