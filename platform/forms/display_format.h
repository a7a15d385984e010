#pragma once
// Texts of values as grids show them: numbers through a display format in the
// style the windows were designed with ("#,##0.00", "0.000", "R$ #,##0.00;
// -R$ #,##0.00"), written the Brazilian way (1.234,56); without a format a
// decimal shows all the places of its column, grouped.
#include <string>
#include <string_view>

#include "platform/base/decimal.h"
#include "platform/db/value.h"

namespace lumenar::db {
class Field;
}

namespace lumenar::forms {

// Sections "positive;negative;zero"; in a section '0' is a digit always
// written, '#' a digit written when needed, '.' the decimal point and ',' turns
// on thousands grouping; other text (quoted or not) is copied. Rounds half
// away from zero, as the original display did.
std::string formatNumber(const Decimal& value, std::string_view format);

// A cell's text: empty for null, numbers through the format (or the default
// above), dates as dd/mm/yyyy, times as hh:mm:ss, text as it is.
std::string displayText(const db::Value& value, std::string_view format);

// A field's text in a data-aware box or label without a format of its own:
// money columns (two decimal places) through the money mask ("251,40", not
// "251,4"), which reads back the same value; anything else as it is.
std::string fieldText(const db::Field& field);

}  // namespace lumenar::forms
