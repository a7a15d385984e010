/*
 * Runs formatValue over a table of typed values and masks and compares the whole text. The
 * expected texts follow Brazilian usage: a dot between thousands, a comma before decimals and the
 * day before the month.
 */
#include <gtest/gtest.h>

#include "platform/report/value_format.h"

namespace lumenar::report {
namespace {

// -1234.5 takes the mask's second section and gives "-1.234,50". With an empty mask the type
// decides: 1234567 stays ungrouped, a date prints as dd/mm/yyyy and a time keeps its seconds. A
// null gives empty text, and a string passes a numeric mask unchanged.
TEST(ReportValueFormat, NumbersDatesAndTimes) {
  const struct {
    db::Value value;
    const char* mask;
    const char* expected;
  } cases[] = {
      {*Decimal::parse("1234.56"), "#,###,##0.00;-#,###,##0.00;0.00", "1.234,56"},
      {*Decimal::parse("-1234.5"), "#,###,##0.00;-#,###,##0.00;0.00", "-1.234,50"},
      {*Decimal::parse("0.001"), "#,###,##0.00;-#,###,##0.00;0.00", "0,00"},
      {*Decimal::parse("1234567.891"), "##,###,##0.###;-#,###,##0.###;0.###", "1.234.567,891"},
      {*Decimal::parse("12.5"), "##0.0;-##0.00;0.00", "12,5"},
      {std::int64_t{42}, "#,##0.00", "42,00"},
      {std::int64_t{1234567}, "", "1234567"},
      {1234.5, "#,###,##0.00", "1.234,50"},
      {*Decimal::parse("1234.50"), "", "1234,50"},
      {db::Value{}, "#,##0.00", ""},
      {makeDate(2024, 3, 5), "", "05/03/2024"},
      {makeDate(2024, 3, 5), "d 'de' mmmm 'de' yyyy", "5 de março de 2024"},
      {makeDate(2024, 12, 31), "dd/mm/yy", "31/12/24"},
      {Time{14, 7, 9}, "hh:mm", "14:07"},
      {Time{9, 5, 0}, "", "09:05:00"},
      {Timestamp{makeDate(2024, 1, 2), Time{8, 30, 0}}, "dd/mm/yyyy hh:mm", "02/01/2024 08:30"},
      {std::string("texto"), "#,##0.00", "texto"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatValue(c.value, c.mask), c.expected) << c.mask;
}

}  // namespace
}  // namespace lumenar::report
