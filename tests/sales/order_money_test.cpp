// The money rules the sales window and the totals pass share, from the
// cases of the order totals and the instalments.
#include <gtest/gtest.h>

#include "sales/totals/instalment_split.h"
#include "sales/totals/order_money.h"

namespace lumenar::sales {
namespace {

Decimal d(const char* text) { return *Decimal::parse(text); }

TEST(OrderMoney, NetValueByPercentOrAmountWithFreightInterestCascadeAndIpi) {
  struct Case {
    const char* what;
    NetValueInput in;
    const char* net;
  };
  auto input = [](const char* total, bool percent, const char* discount, const char* freight = "0") {
    NetValueInput in;
    in.total = d(total);
    in.percent = percent;
    in.discount = d(discount);
    in.freight = d(freight);
    return in;
  };
  NetValueInput interest = input("100.00", true, "0");
  interest.interest = 2.0;
  NetValueInput cascade = input("100.00", true, "0");
  cascade.cascade[0] = d("10");
  cascade.cascade[1] = d("10");
  NetValueInput ipi = input("100.00", true, "0");
  ipi.ipi = d("7.50");
  const Case cases[] = {
      {"a 10 % discount stays a discount", input("100.00", true, "-10"), "90.00"},
      {"an amount discount with the freight shown apart", input("100.00", false, "-5.00", "12.00"), "107.00"},
      {"a positive amount is a surcharge", input("100.00", false, "5.00", "12.00"), "117.00"},
      {"interest shown on the order", interest, "102.00"},
      {"10 % then 10 % of the rest take 19.00", cascade, "81.00"},
      {"the IPI shown on the order", ipi, "107.50"},
      {"0.025 rounds half to even", input("0.05", true, "-50"), "0.02"},
  };
  for (const Case& c : cases) EXPECT_EQ(netValue(c.in), d(c.net)) << c.what;
  EXPECT_EQ(cascadedDiscount(d("100.00"), cascade.cascade), d("19.00"));
}

TEST(OrderMoney, LineValueKeepsTheSignOfItsPercentage) {
  EXPECT_EQ(lineValue(d("10.00"), d("-10"), d("3")), d("27.00"));
  EXPECT_EQ(lineValue(d("10.00"), d("10"), d("3")), d("33.00"));
  EXPECT_EQ(lineValue(d("1.2345"), d("0"), d("3")), d("3.7035"));
  EXPECT_EQ(roundTo(d("10.125"), 2), d("10.12"));
  EXPECT_EQ(roundTo(d("10.135"), 2), d("10.14"));
}

TEST(InstalmentSplit, TheFirstInstalmentCarriesFreightAndRemainder) {
  std::array<bool, kInstalmentSlots> dated{};
  auto datedUpTo = [&](int n) {
    dated.fill(false);
    for (int i = 0; i < n; ++i) dated[i] = true;
  };
  struct Case {
    const char* what;
    const char *total, *freight;
    int parcelas, dates;
    std::vector<const char*> values;  // VL01.. ; the rest 0
  } const cases[] = {
      {"100.00 in three", "100.00", "0", 3, 3, {"33.34", "33.33", "33.33"}},
      {"112.00 with 12.00 freight in two", "112.00", "12.00", 2, 2, {"62.00", "50.00"}},
      {"no instalments: all in the first", "100.00", "0", 0, 1, {"100.00"}},
      {"a slot without date gets nothing", "90.00", "0", 3, 2, {"30.00", "30.00", "0"}},
      {"an undated first slot still carries the rest", "100.00", "0", 2, 0, {"50.00", "50.00"}},
  };
  for (const Case& c : cases) {
    datedUpTo(c.dates);
    if (c.dates == 0) dated[1] = true;
    const auto values = splitInstalments(d(c.total), d(c.freight), c.parcelas, dated);
    for (int n = 0; n < kInstalmentSlots; ++n) {
      const Decimal expected = n < static_cast<int>(c.values.size()) ? d(c.values[n]) : Decimal();
      EXPECT_EQ(values[n], expected) << c.what << ": VL" << n + 1;
    }
  }
  EXPECT_EQ(instalmentColumn("VC", 3), "VC03");
  EXPECT_EQ(instalmentColumn("VL", 25), "VL25");
}

}  // namespace
}  // namespace lumenar::sales
