/*
 * Works out an order's money from small steps that build on each other: the net value adds the
 * interest first, takes both the order's discount and the cascade over that same amount, and
 * rounds to the cent only at the end.
 */
#include "sales/totals/order_money.h"

namespace lumenar::sales {
namespace {

const Decimal kHundredth = Decimal::fromScaled(1, 2);
const Decimal kOne = Decimal::fromInt(1);
constexpr int kPercentPlaces = 6;  // a floating percentage kept to a millionth

}  // namespace

Decimal roundTo(const Decimal& x, int places) { return x.rescaled(places, Decimal::Rounding::HalfEven); }

Decimal percentOf(double percent) { return Decimal::fromDouble(percent, kPercentPlaces); }

Decimal withPercent(const Decimal& x, const Decimal& percent) { return x * (kOne + percent * kHundredth); }

Decimal lineTotal(const Decimal& price, const Decimal& quantity) { return roundTo(price * quantity, kMoneyPlaces); }

Decimal lineValue(const Decimal& price, const Decimal& percent, const Decimal& quantity) {
  return roundTo(withPercent(price, percent) * quantity, kWorkingPlaces);
}

Decimal cascadedDiscount(const Decimal& amount, const std::array<Decimal, 6>& cascade) {
  Decimal r;
  // r is the discount gathered so far, and each percentage applies to what it leaves: 10 and 5 on
  // 100 give 10, then 10 + 5% of 90 = 14.50.
  for (const Decimal& d : cascade) r = roundTo(r + d * kHundredth * (amount - r), kWorkingPlaces);
  return r;
}

Decimal withInterest(const Decimal& total, std::optional<double> interest) {
  return interest ? roundTo(withPercent(total, percentOf(*interest)), kWorkingPlaces) : total;
}

Decimal netValue(const NetValueInput& in) {
  const Decimal s = withInterest(in.total, in.interest);
  // On 200 with freight 15, a DESCONTO of -10 gives 195 as a percentage and 205 as an amount.
  const Decimal net = in.percent ? withPercent(s, in.discount) + in.freight : s + in.discount + in.freight;
  return roundTo(net - cascadedDiscount(s, in.cascade) + in.ipi, kMoneyPlaces);
}

}  // namespace lumenar::sales
