// Number display formats as the grids use them.
#include <gtest/gtest.h>

#include "platform/forms/display_format.h"

namespace lumenar::forms {
namespace {

// Tables of value, format and expected text are run through formatNumber and displayText. Formats
// use a comma for thousands and a point for decimals, and the output swaps the two. Numbers are
// parsed as Decimal, so a tie such as 2.345 is exact and rounds away from zero, to 2,35 or -2,35.
TEST(DisplayFormatTest, FormatsNumbersTheBrazilianWay) {
  struct Case {
    const char* value;
    const char* format;
    const char* expected;
  };
  const Case cases[] = {
      {"1234.5", "#,##0.00", "1.234,50"},
      {"1234567.891", "#,##0.00", "1.234.567,89"},
      {"2.345", "0.00", "2,35"},
      {"-2.345", "0.00", "-2,35"},
      {"0.5", "#.##", ",5"},
      {"7", "000", "007"},
      {"-5", "R$ #,##0.00", "-R$ 5,00"},
      {"-5", "#,##0.00;(#,##0.00)", "(5,00)"},
      {"0", "#,##0.00;-#,##0.00;'Zero'", "Zero"},
      {"12.3", "0.0## 'kg'", "12,3 kg"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(formatNumber(*Decimal::parse(c.value), c.format), c.expected) << c.value << " with " << c.format;
}

// Without a format a decimal keeps its own places, so 0.125 is not cut to two. A
// default-constructed value gives an empty text even when a format is supplied.
TEST(DisplayFormatTest, CellTextsWithoutAFormat) {
  EXPECT_EQ(displayText(db::Value(*Decimal::parse("1234.50")), ""), "1.234,50");
  EXPECT_EQ(displayText(db::Value(*Decimal::parse("0.125")), ""), "0,125");
  EXPECT_EQ(displayText(db::Value(std::int64_t{42}), "000000"), "000042");
  EXPECT_EQ(displayText(db::Value(makeDate(2026, 3, 9)), ""), "09/03/2026");
  EXPECT_EQ(displayText(db::Value{}, "#,##0.00"), "");
}

}  // namespace
}  // namespace lumenar::forms
