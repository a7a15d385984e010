// The cost chain and the rounding of prices, without a database: one table
// of products and switches with the cost each must give.
#include "registrations/costs/cost_chain.h"

#include <gtest/gtest.h>

#include <functional>

namespace lumenar::registrations {
namespace {

// Checks the cost calculation and the price and margin helpers with exact decimals, parsed from
// text so that no binary rounding enters the expected values. The first test starts each case from
// a table price of 100, changes a few factors and compares the resulting cost. The second combines
// all the factors on a large price, where their order shows. The last covers rounding, decimal
// places and the conversions between cost, margin and price. The helper here dereferences the
// parse result unchecked, so it must be given valid number text.
Decimal n(const char* text) { return *Decimal::parse(text); }

CostInputs table100() {
  CostInputs p;
  p.precotabela = n("100");
  return p;
}

TEST(CostChain, EveryStepOfTheChain) {
  struct Case {
    const char* what;
    std::function<void(CostInputs&)> product;
    CostSwitches switches;
    bool commission;
    const char* cost;
  };
  // The first switch adds IPI to the cost (O055), the second adds the tax substitution.
  const CostSwitches none{}, ipi{true, false}, iva{false, true};
  const Case cases[] = {
      {"DESC5 0 leaves the table price", [](CostInputs&) {}, none, false, "100"},
      {"DESC5 multiplies", [](CostInputs& p) { p.desc5 = n("5.2"); }, none, false, "520"},
      {"discounts on the running base",
       [](CostInputs& p) {
         // 100 less 10 percent is 90, and 5 percent on that 90 gives 94.5; adding the percentages
         // first would give 95.
         p.discounts[0] = n("-10");
         p.discounts[1] = n("5");
       },
       none, false, "94.5"},
      {"DESC6 and DESC7 too",
       [](CostInputs& p) {
         p.discounts[4] = n("10");
         p.discounts[5] = n("-50");
       },
       none, false, "55"},
      {"IPI percent under O055",
       [](CostInputs& p) {
         p.discounts[0] = n("-10");
         p.discounts[1] = n("5");
         p.ipi = n("10");
       },
       ipi, false, "103.95"},
      {"IPI in reais under O055",
       [](CostInputs& p) {
         p.discounts[0] = n("-10");
         p.discounts[1] = n("5");
         p.ipi = n("10");
         // The 10 is now an amount, so 94.5 + 10 = 104.5.
         p.ipiReal = true;
       },
       ipi, false, "104.5"},
      {"IPI left out without O055", [](CostInputs& p) { p.ipi = n("10"); }, none, false, "100"},
      {"retained ICMS and freight on the base",
       [](CostInputs& p) {
         // Both percentages are taken on 100, giving 115; compounded they would give 115.5.
         p.icmret = n("10");
         p.frete = n("5");
       },
       none, false, "115"},
      {"financial charges compound on all before them",
       [](CostInputs& p) {
         // 100 + 10 = 110, and 10 percent of 110 brings it to 121.
         p.icmret = n("10");
         p.financeirope = n("10");
       },
       none, false, "121"},
      {"financial charges in reais do not compound",
       [](CostInputs& p) {
         p.financeirope = n("10");
         p.financeirors = n("5");
       },
       none, false, "115"},
      {"commission charges on the product being edited", [](CostInputs& p) { p.enccomissao = 10; }, none, true, "110"},
      {"no commission charges by code", [](CostInputs& p) { p.enccomissao = 10; }, none, false, "100"},
      {"tax substitution: 27.72 of tax less a credit of 12",
       [](CostInputs& p) {
         // IPI stays out of the cost but enters the tax base: 110 raised by 40 percent is 154, 18
         // percent of it is 27.72, and less 12 it adds 15.72.
         p.ipi = n("10");
         p.ivasb = n("40");
         p.icmsnf = n("18");
         p.icmsnfe = n("12");
       },
       iva, false, "115.72"},
      {"no invoice ICMS: the state's rate is the credit",
       [](CostInputs& p) {
         // The credit is 18 percent of 100, so 27.72 - 18 = 9.72 is added.
         p.ipi = n("10");
         p.ivasb = n("40");
         p.icmsnf = n("18");
       },
       iva, false, "109.72"},
      {"reduced bases (CTR8)",
       [](CostInputs& p) {
         p.ipi = n("10");
         p.ivasb = n("40");
         p.icmsnf = n("18");
         p.icmsnfe = n("12");
         p.ctr8 = true;
         // Tax and credit both shrink by 30 percent: 19.404 - 8.4 = 11.004.
         p.valorbasern = n("30");
       },
       iva, false, "111.004"},
      {"the substitution reads the undiscounted table price",
       [](CostInputs& p) {
         p.desc5 = n("2");
         p.discounts[0] = n("-50");
         p.ivasb = n("40");
         p.icmsnf = n("10");
       },
       iva, false, "104"},
      {"no IVA, no substitution",
       [](CostInputs& p) {
         // Without an IVA percentage the two rates alone add nothing, not even their difference of
         // 6.
         p.icmsnf = n("18");
         p.icmsnfe = n("12");
       },
       iva, false, "100"},
  };
  for (const Case& c : cases) {
    CostInputs p = table100();
    c.product(p);
    EXPECT_EQ(productCost(p, p.precotabela, c.switches, c.commission), n(c.cost)) << c.what;
  }
}

// A 9.999,99 product with every factor of the chain: exact at ten places,
// far from any overflow.
TEST(CostChain, EveryFactorOnALargePrice) {
  CostInputs p;
  p.precotabela = n("9999.99");
  p.desc5 = n("5.2");
  p.discounts = {n("-10"), n("5"), n("-2.5"), n("3"), n("1.5"), n("-0.75")};
  p.ipi = n("15");
  p.icmret = n("12.5");
  p.frete = n("7.25");
  p.financeirope = n("3.5");
  p.financeirors = n("125.40");
  p.enccomissao = 8;
  p.ivasb = n("45.5");
  p.icmsnf = n("18");
  p.icmsnfe = n("12");
  p.ctr8 = true;
  p.valorbasern = n("33.33");
  // The discounts leave about 49713.36. IPI, retained ICMS and freight add 34.75 percent of that,
  // giving 66988.75; 3.5 percent and then 125.40 give 69458.76; 8 percent of commission charges
  // gives 75015.46. The substitution, about 1207.96, is added last and is not compounded.
  EXPECT_EQ(productCost(p, p.precotabela, {true, true}, true), n("76223.4186611072"));
  EXPECT_EQ(productCost(p, n("10000"), {true, true}, true).scale(), kChainScale) << "a purchase price as the base";
}

TEST(CostChain, PricesAndMarginsAtTheirPlaces) {
  EXPECT_EQ(atPlaces(n("1.125"), 2), n("1.12")) << "ties to even";
  EXPECT_EQ(atPlaces(n("1.135"), 2), n("1.14"));
  // Zero and negative settings fall back to two places, and those above four are held at four.
  const std::pair<std::int64_t, int> places[] = {{0, 2}, {-1, 2}, {1, 1}, {3, 3}, {4, 4}, {5, 4}, {99, 4}};
  for (const auto& [decimaisv1, expected] : places) EXPECT_EQ(valor1Places(decimaisv1), expected) << decimaisv1;
  EXPECT_EQ(pricePlaces(1, 3), 3);
  EXPECT_EQ(pricePlaces(2, 3), 2) << "tables 2 to 6 have two places";
  // With no margin the price is the cost itself, rounded to the places of the setting.
  EXPECT_EQ(priceFromMargin(n("12.3456"), Decimal(), valor1Places(3)), n("12.346"));
  EXPECT_EQ(priceFromMargin(n("12.3456"), Decimal(), valor1Places(0)), n("12.35"));
  EXPECT_EQ(priceFromMargin(n("10"), n("50"), 2), n("15"));
  EXPECT_EQ(marginFromPrice(n("15"), n("10")), n("50"));
  EXPECT_EQ(marginFromPrice(n("8"), n("10")), n("-20")) << "below cost";
  EXPECT_EQ(marginFromPrice(n("10"), n("3")), n("233.33"));
  // A margin is a percentage of the cost, so a zero cost has none and the result is empty.
  EXPECT_FALSE(marginFromPrice(n("10"), Decimal()));
  // 20 * 15 / 10 = 30; the third argument is the divisor, so a zero there gives no price.
  EXPECT_EQ(priceKeepingRatio(n("20"), n("15"), n("10"), 2), n("30"));
  EXPECT_FALSE(priceKeepingRatio(n("20"), n("15"), Decimal(), 2));
}

}  // namespace
}  // namespace lumenar::registrations
