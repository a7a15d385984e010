#include "platform/base/decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

namespace lumenar {
namespace {

using R = Decimal::Rounding;

Decimal dec(std::int64_t raw, int scale) { return Decimal::fromScaled(raw, scale); }

TEST(Decimal, DefaultIsZeroAtScaleZero) {
  const Decimal d;
  EXPECT_EQ(d.raw(), 0);
  EXPECT_EQ(d.scale(), 0);
  EXPECT_TRUE(d.isZero());
  EXPECT_EQ(Decimal::fromInt(-42).toString(), "-42");
  EXPECT_THROW(Decimal::fromScaled(1, 19), std::invalid_argument);
  EXPECT_THROW(Decimal::fromScaled(1, -1), std::invalid_argument);
}

TEST(Decimal, TenthsAddUpExactly) {
  const Decimal sum = Decimal::fromDouble(0.1, 2) + Decimal::fromDouble(0.2, 2);
  EXPECT_EQ(sum, dec(30, 2));
  EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2, 2).raw(), 30);
  EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2, 18).toString(), "0.300000000000000040");
}

struct RescaleCase {
  std::int64_t raw;
  int scale;
  int to;
  R rounding;
  std::int64_t expected;
};

TEST(Decimal, RescaleRounds) {
  const std::vector<RescaleCase> cases = {
      {2345, 3, 2, R::HalfEven, 234},   {2355, 3, 2, R::HalfEven, 236},
      {2346, 3, 2, R::HalfEven, 235},   {2345, 3, 2, R::HalfUp, 235},
      {2344, 3, 2, R::HalfUp, 234},     {2349, 3, 2, R::Truncate, 234},
      {-2345, 3, 2, R::HalfEven, -234}, {-2355, 3, 2, R::HalfEven, -236},
      {-2345, 3, 2, R::HalfUp, -235},   {-2349, 3, 2, R::Truncate, -234},
      {5, 1, 0, R::HalfEven, 0},        {15, 1, 0, R::HalfEven, 2},
      {125, 2, 4, R::HalfEven, 12500},
  };
  for (const auto& c : cases) {
    const Decimal r = dec(c.raw, c.scale).rescaled(c.to, c.rounding);
    EXPECT_EQ(r.raw(), c.expected) << c.raw << "e-" << c.scale << " to " << c.to;
    EXPECT_EQ(r.scale(), c.to);
  }
}

TEST(Decimal, FromDoubleRoundsHalfEvenOnTheShortestText) {
  EXPECT_EQ(Decimal::fromDouble(2.345, 2).raw(), 234);
  EXPECT_EQ(Decimal::fromDouble(2.355, 2).raw(), 236);
  EXPECT_EQ(Decimal::fromDouble(2.675, 2).raw(), 268);  // the double is 2.67499999...
  EXPECT_EQ(Decimal::fromDouble(-1234.5, 0).raw(), -1234);
  EXPECT_EQ(Decimal::fromDouble(1e-30, 2).raw(), 0);
  EXPECT_EQ(Decimal::fromDouble(123456789.0, 4).raw(), 1234567890000);
  EXPECT_THROW(Decimal::fromDouble(1e30, 2), std::overflow_error);
  EXPECT_THROW(Decimal::fromDouble(std::numeric_limits<double>::quiet_NaN(), 2), std::domain_error);
}

TEST(Decimal, AdditionAndSubtractionKeepTheLargerScale) {
  const Decimal s = dec(15, 1) + dec(25, 2);
  EXPECT_EQ(s.raw(), 175);
  EXPECT_EQ(s.scale(), 2);
  const Decimal d = dec(1, 0) - dec(1, 3);
  EXPECT_EQ(d.toString(), "0.999");
  EXPECT_EQ((-dec(150, 2)).toString(), "-1.50");
  Decimal acc;
  for (int i = 0; i < 10; ++i) acc += dec(1, 1);
  EXPECT_EQ(acc, Decimal::fromInt(1));
}

TEST(Decimal, MultiplicationIsExact) {
  const Decimal p = dec(125, 2) * dec(3, 1);
  EXPECT_EQ(p.raw(), 375);
  EXPECT_EQ(p.scale(), 3);
  // Scales past 18 are cut back with ties to even.
  const Decimal q = dec(5, 10) * dec(5, 9);  // 0.0000000005 * 0.000000005 = 2.5e-18
  EXPECT_EQ(q.scale(), 18);
  EXPECT_EQ(q.raw(), 2);
  // The raw product needs more than 64 bits before it is cut back to scale 18.
  const Decimal wide = dec(4611686018427387904, 18) * dec(4, 1);
  EXPECT_EQ(wide.toString(), "1.844674407370955162");
}

TEST(Decimal, DivisionRoundsAtTheAskedScale) {
  EXPECT_EQ(Decimal::fromInt(10).divide(Decimal::fromInt(3), 2), dec(333, 2));
  EXPECT_EQ(Decimal::fromInt(2).divide(Decimal::fromInt(3), 2), dec(67, 2));
  EXPECT_EQ(Decimal::fromInt(2).divide(Decimal::fromInt(3), 2, R::Truncate), dec(66, 2));
  EXPECT_EQ(Decimal::fromInt(1).divide(Decimal::fromInt(8), 2), dec(12, 2));
  EXPECT_EQ(Decimal::fromInt(1).divide(Decimal::fromInt(8), 2, R::HalfUp), dec(13, 2));
  EXPECT_EQ(Decimal::fromInt(-1).divide(Decimal::fromInt(8), 2, R::HalfUp), dec(-13, 2));
  EXPECT_EQ(dec(100, 2).divide(dec(-3, 0), 4), dec(-3333, 4));
  EXPECT_EQ(dec(1, 18).divide(dec(1, 18), 0), Decimal::fromInt(1));
  EXPECT_THROW(Decimal::fromInt(1).divide(dec(0, 2), 2), std::domain_error);
}

// Price chains: a product past 64 bits divided back into range, rounded once.
TEST(Decimal, MultiplyThenDivideKeepsTheWholeProduct) {
  const Decimal cost = dec(99'999'990'000'000'000, 10);  // 9.999.999 at ten places
  EXPECT_EQ(cost.mulDiv(dec(10500, 2), Decimal::fromInt(100), 10), dec(104'999'989'500'000'000, 10));
  EXPECT_EQ(dec(1125, 3).mulDiv(Decimal::fromInt(1), Decimal::fromInt(1), 2), dec(112, 2)) << "ties to even";
  EXPECT_EQ(dec(1135, 3).mulDiv(Decimal::fromInt(1), Decimal::fromInt(1), 2), dec(114, 2));
  EXPECT_EQ(Decimal::fromInt(10).mulDiv(Decimal::fromInt(15), Decimal::fromInt(-8), 4), dec(-187500, 4));
  EXPECT_EQ(dec(1, 18).mulDiv(dec(1, 18), dec(1, 0), 2), dec(0, 2)) << "far below the last place";
  EXPECT_EQ(dec(5, 1).mulDiv(dec(1, 0), dec(std::numeric_limits<std::int64_t>::max(), 0), 0), dec(0, 0));
  EXPECT_THROW(Decimal::fromInt(1).mulDiv(Decimal::fromInt(1), dec(0, 2), 2), std::domain_error);
  EXPECT_THROW(
      Decimal::fromInt(std::numeric_limits<std::int64_t>::max()).mulDiv(Decimal::fromInt(2), Decimal::fromInt(1), 0),
      std::overflow_error);
}

TEST(Decimal, OverflowThrows) {
  const Decimal max = Decimal::fromInt(std::numeric_limits<std::int64_t>::max());
  const Decimal min = Decimal::fromInt(std::numeric_limits<std::int64_t>::min());
  EXPECT_THROW(max + Decimal::fromInt(1), std::overflow_error);
  EXPECT_THROW(min - Decimal::fromInt(1), std::overflow_error);
  EXPECT_THROW(max * Decimal::fromInt(2), std::overflow_error);
  EXPECT_THROW(-min, std::overflow_error);
  EXPECT_THROW(min.abs(), std::overflow_error);
  EXPECT_THROW(max.rescaled(2), std::overflow_error);
  EXPECT_THROW(max + dec(1, 2), std::overflow_error);
  EXPECT_THROW(max.divide(dec(1, 18), 18), std::overflow_error);
  try {
    (void)(max + Decimal::fromInt(1));
  } catch (const std::overflow_error& e) {
    EXPECT_NE(std::string(e.what()).find("9223372036854775807 + 1"), std::string::npos);
  }
}

TEST(Decimal, ComparesByValueAcrossScales) {
  EXPECT_EQ(dec(15, 1), dec(150, 2));
  EXPECT_LT(dec(149, 2), dec(15, 1));
  EXPECT_GT(dec(1, 18), Decimal());
  EXPECT_LT(Decimal::fromInt(-1), dec(5, 1));
  EXPECT_TRUE(dec(0, 4) == Decimal());
  EXPECT_EQ(dec(-250, 2).abs(), dec(25, 1));
}

TEST(Decimal, ConvertsToTextAndDouble) {
  EXPECT_EQ(dec(-123450, 2).toString(), "-1234.50");
  EXPECT_EQ(dec(5, 2).toString(), "0.05");
  EXPECT_EQ(dec(-5, 2).toString(), "-0.05");
  EXPECT_EQ(dec(std::numeric_limits<std::int64_t>::min(), 0).toString(), "-9223372036854775808");
  EXPECT_DOUBLE_EQ(dec(123450, 2).toDouble(), 1234.5);
}

TEST(Decimal, FormatsBrazilian) {
  EXPECT_EQ(dec(123456, 2).formatBr(2), "1.234,56");
  EXPECT_EQ(dec(-5, 1).formatBr(2), "-0,50");
  EXPECT_EQ(dec(1234567891, 3).formatBr(2, false), "1234567,89");
  EXPECT_EQ(dec(12345, 1).formatBr(0), "1.234");
  EXPECT_EQ(dec(-1234567, 0).formatBr(0), "-1.234.567");
  EXPECT_EQ(dec(123, 0).formatBr(2), "123,00");
}

TEST(Decimal, Parses) {
  struct Case {
    const char* text;
    std::int64_t raw;
    int scale;
  };
  const std::vector<Case> good = {{"123", 123, 0},
                                  {"-1.5", -15, 1},
                                  {"1,5", 15, 1},
                                  {"1.234,56", 123456, 2},
                                  {" 7 ", 7, 0},
                                  {"+0,05", 5, 2},
                                  {"1.234.567", 1234567, 0},
                                  {"-12.345.678,9", -123456789, 1},
                                  {",5", 5, 1}};
  for (const auto& c : good) {
    const auto d = Decimal::parse(c.text);
    ASSERT_TRUE(d) << c.text;
    EXPECT_EQ(d->raw(), c.raw) << c.text;
    EXPECT_EQ(d->scale(), c.scale) << c.text;
  }
  for (const char* bad : {"", "-", "abc", "1,2,3", "12.34,5", "1,234.56", "1.2a",
                          "9223372036854775808", "0,1234567890123456789"})
    EXPECT_FALSE(Decimal::parse(bad)) << bad;
}

TEST(Decimal, BrazilianTextRoundTrips) {
  for (const Decimal d : {dec(123456, 2), dec(-5, 2), dec(0, 2),
                          dec(std::numeric_limits<std::int64_t>::max(), 4), dec(-10000000, 3)}) {
    const auto back = Decimal::parse(d.formatBr(d.scale()));
    ASSERT_TRUE(back) << d;
    EXPECT_EQ(*back, d);
    EXPECT_EQ(back->scale(), d.scale());
    EXPECT_EQ(*Decimal::parse(d.toString()), d);
  }
}

}  // namespace
}  // namespace lumenar
