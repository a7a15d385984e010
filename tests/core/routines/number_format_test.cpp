#include "platform/base/number_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/routines/text_routines.h"
#include "platform/base/decimal.h"

namespace lumenar::core {
namespace {

const NumberSeparators kBrazil{',', '.'};
const NumberSeparators kPointDecimal{'.', ','};

TEST(NumberMask, GivesTheMaskForEachDecimalCount) {
  EXPECT_EQ(NumberMask(0), "#########0.####;-#########0.####;0.####");
  EXPECT_EQ(NumberMask(1), "#,###,###,##0.0;-#,###,###,##0.0;0.0");
  EXPECT_EQ(NumberMask(2), "#,###,###,##0.00;-#,###,###,##0.00;0.00");
  EXPECT_EQ(NumberMask(3), "#,###,###,##0.00#;-#,###,###,##0.00#;0.00#");
  EXPECT_EQ(NumberMask(4), "#,###,###,##0.00##;-#,###,###,##0.00##;0.00##");
  EXPECT_EQ(NumberMask(5), "#,###,###,##0;-#,###,###,##0;0");
  EXPECT_EQ(NumberMask(-1), "#,###,###,##0;-#,###,###,##0;0");
}

struct FormatCase {
  const char* mask;
  double value;
  const char* brazil;
  const char* pointDecimal;
};

TEST(FormatNumber, SwapsPointAndCommaAfterFormatting) {
  const std::vector<FormatCase> cases = {
      {"0.00", 1234.5, "1234.50", "1234,50"},
      {"#,##0.00", 1234.5, "1,234.50", "1.234,50"},
      {"0.00", -3, "-3.00", "-3,00"},
      {"#,###,##0.0000", 1234.5, "1,234.5000", "1.234,5000"},
      {"#,###,##0.0000", 0, "0.0000", "0,0000"},
      {"#########0.00", 12345678901.23, "12345678901.23", "12345678901,23"},
      {"#########0.00##", 1.5, "1.50", "1,50"},
      {"#########0.00##", 1.23456, "1.2346", "1,2346"},
      {"#########0.000", 2.0005, "2.001", "2,001"},
      {"0.00", 1.005, "1.01", "1,01"},  // rounded on 15 significant digits
      {"0.00", 0.1 + 0.2, "0.30", "0,30"},
      {"0.00", -0.004, "0.00", "0,00"},  // rounds to zero: the zero section
      {"#,###,###,##0.00", 1234567.891, "1,234,567.89", "1.234.567,89"},
      {"#,###,###,##0.00", -1234567.891, "-1,234,567.89", "-1.234.567,89"},
      {"#########0.####;-#########0.####;0.####", 12.5, "12.5", "12,5"},
      {"#########0.####;-#########0.####;0.####", 12, "12", "12"},
      {"##,###,##0.00;-#,###,###0.00;0.00", -1234.5, "-1,234.50", "-1.234,50"},
      {"##,###,##0.00;-#,###,###0.00;0.00", 0, "0.00", "0,00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatNumber(c.mask, "p", c.value, kBrazil), c.brazil) << c.mask << " " << c.value;
    EXPECT_EQ(FormatNumber(c.mask, "p", c.value, kPointDecimal), c.pointDecimal)
        << c.mask << " " << c.value;
  }
  EXPECT_EQ(FormatNumber("0.00", "x", -3), "-3.00");
}

TEST(FormatNumber, FormatsDecimalsFromTheirExactDigits) {
  using D = Decimal;
  EXPECT_EQ(FormatNumber("#########0.00", "p", D::fromScaled(9223372036854775807, 2)),
            "92233720368547758.07");
  EXPECT_EQ(FormatNumber("0.00", "p", D::fromScaled(2345, 3)), "2.35");
  EXPECT_EQ(FormatNumber("#,##0.00", "p", D::fromScaled(-5, 1)), "-0.50");
  EXPECT_EQ(FormatNumber("#########0.00##", "p", D::fromScaled(1234567, 4)), "123.4567");
  EXPECT_EQ(FormatNumber("0.00", "p", D::fromScaled(-4, 3)), "0.00");
}

TEST(FormatWithMask, HandlesLiteralsAndOptionalDigits) {
  EXPECT_EQ(formatWithMask("0.00 'kg'", 2.5), "2,50 kg");
  EXPECT_EQ(formatWithMask("\"R$ \"#,##0.00", 1234.5), "R$ 1.234,50");
  EXPECT_EQ(formatWithMask("#.##", 0.5), ",5");
  EXPECT_EQ(formatWithMask("#.##", 0.0), "");
  EXPECT_EQ(formatWithMask("0.##", 3.0), "3");
  EXPECT_EQ(formatWithMask("000", 7.0), "007");
  EXPECT_EQ(formatWithMask("0", 9.5), "10");
  EXPECT_EQ(formatWithMask("0.00;(0.00)", -2.5), "(2,50)");
  EXPECT_EQ(formatWithMask("0.00", -2.5), "-2,50");
  EXPECT_EQ(formatWithMask("0.00;;'zero'", 0.0), "zero");
  EXPECT_EQ(formatWithMask("", 1234.5), "1234,5");
}

// Masks are worked out once and kept: a mask made in a text of the caller's
// that is gone at once, and met again after more masks than are kept, still
// formats as the first time.
TEST(FormatWithMask, AMaskMetAgainAfterManyOthersFormatsTheSame) {
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 600; ++i) {
      const std::string unit = "u" + std::to_string(i);
      EXPECT_EQ(formatWithMask(std::string("0.00 '") + unit + "';(0.00)", -2.5), "(2,50)") << i;
      EXPECT_EQ(formatWithMask(std::string("0.00 '") + unit + "';(0.00)", 2.5), "2,50 " + unit) << i;
    }
}

// Zero is worked out once per mask and kept: met again, as a decimal or a
// double, after other values and under other separators, it prints as the
// first time; a value that only rounds to zero is still worked out.
TEST(FormatWithMask, ZeroPrintsTheSameEachTimeItIsMet) {
  using D = Decimal;
  const NumberSeparators us{'.', ','};
  struct Row {
    const char* mask;
    const char* zero;
    const char* zeroUs;
  };
  const Row rows[] = {
      {"#,###,##0.###;-#,###,##0.###;0.###", "0", "0"},
      {"##,###,##0.00;-#,###,##0.00;0.00", "0,00", "0.00"},
      {"0.00;;'zero'", "zero", "zero"},
      {"#.##", "", ""},
      {"000.0 'kg'", "000,0 kg", "000.0 kg"},
  };
  for (const Row& row : rows)
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(std::string(row.mask) + " round " + std::to_string(round));
      EXPECT_EQ(formatWithMask(row.mask, D::fromScaled(0, 3)), row.zero);
      EXPECT_EQ(formatWithMask(row.mask, 0.0), row.zero);
      EXPECT_EQ(formatWithMask(row.mask, -0.0), row.zero);
      EXPECT_EQ(formatWithMask(row.mask, D::fromScaled(0, 3), us), row.zeroUs);
      EXPECT_EQ(formatWithMask(row.mask, D::fromInt(0)), row.zero);
    }
  // Kept under the usual separators only: a zero whose text groups its
  // thousands, under a decimal comma and another grouping, or the reverse.
  EXPECT_EQ(formatWithMask("000,000.00", D::fromInt(0)), "000.000,00");
  EXPECT_EQ(formatWithMask("000,000.00", D::fromInt(0), NumberSeparators{',', ' '}), "000 000,00");
  EXPECT_EQ(formatWithMask("000,000.00", D::fromInt(0), NumberSeparators{' ', '.'}), "000.000 00");
  EXPECT_EQ(formatWithMask("000,000.00", D::fromInt(0)), "000.000,00");
  EXPECT_EQ(formatWithMask("0.00;;'zero'", D::fromScaled(4, 3)), "zero");
  EXPECT_EQ(formatWithMask("0.00;;0.000", D::fromScaled(4, 3)), "0,004");
  EXPECT_EQ(formatWithMask("0.00;;0.000", D::fromInt(0)), "0,000");
}

// A decimal is formatted from whole numbers where its mask allows; it prints
// exactly what its digits printed as text give, which a double of at most
// fifteen significant digits gives too: every mask kind (plain, with a
// prefix or suffix, quoted, a negative or zero section of its own places,
// optional places) against values that round up, down, to zero and carry
// into a new digit, under both separators.
TEST(FormatWithMask, ADecimalPrintsAsItsDigitsWrittenOutDo) {
  using D = Decimal;
  const NumberSeparators us{'.', ','};
  const char* masks[] = {
      "##,###,##0.00;-#,###,##0.00;0.00",
      "##,###,##0.###;-##,###,##0.###;0.###",
      "##,###,##0.###;-##,###,##0.##;0.###",
      "###,###,##0.###;-###,###,##0.##;0.###",
      "#,###,###,##0.###",
      "#,###,###,##0.00#",
      "#########0.####;-#########0.####;0.####",
      "0.00",
      "0",
      "000",
      "#.##",
      "0.",
      ".00",
      "0.00;(0.00)",
      "0.00;;'zero'",
      "0.00;-0.000;0.0",
      "0.00 'kg'",
      "R$ #,##0.00",
      "#,##0.00 %",
      "##0.00;-##0.00;0.00",
  };
  const std::int64_t raws[] = {1, 4, 5, 9, 15, 25, 45, 49, 50, 51, 99, 995, 999, 1005, 2675, 9995, 99995, 123456,
                               1234567, 999999995, 12345678901, 1000000000000, 99999999999995};
  const double tens[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
  for (const char* mask : masks)
    for (const std::int64_t raw : raws)
      for (const int sign : {1, -1})
        for (const int scale : {0, 1, 2, 3, 4, 6}) {
          const D value = D::fromScaled(sign * raw, scale);
          const double written = static_cast<double>(sign * raw) / tens[scale];
          SCOPED_TRACE(std::string(mask) + " " + value.toString());
          EXPECT_EQ(formatWithMask(mask, value), formatWithMask(mask, written));
          EXPECT_EQ(formatWithMask(mask, value, us), formatWithMask(mask, written, us));
        }
  // Beyond what a double holds: the largest and smallest decimals.
  EXPECT_EQ(formatWithMask("#,##0.00", D::fromScaled(INT64_MAX, 2)), "92.233.720.368.547.758,07");
  EXPECT_EQ(formatWithMask("#,##0.0", D::fromScaled(INT64_MIN, 2)), "-92.233.720.368.547.758,1");
  EXPECT_EQ(formatWithMask("0.0000", D::fromScaled(INT64_MAX, 18)), "9,2234");
  EXPECT_EQ(formatWithMask("0.00000000000000000000", D::fromScaled(-1, 18)), "-0,00000000000000000100");
  // More places than whole numbers hold.
  EXPECT_EQ(formatWithMask("0.0000000000000000000000000", D::fromScaled(123456789012345678, 18)),
            "0,1234567890123456780000000");
  EXPECT_EQ(formatWithMask("0.000000000000000000000", D::fromInt(7)), "7,000000000000000000000");
}

}  // namespace
}  // namespace lumenar::core
