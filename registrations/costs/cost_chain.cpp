/*
 * Computes a product's cost from a table price and converts between cost, margin and sale price.
 * CostInputs::read copies the columns out of the current row, and productCost works on that copy
 * alone, so it can be run again for other table prices. Its steps keep ten places; the helpers
 * after it round to the places their caller asks for, which pricePlaces gives for each price
 * table.
 */
#include "registrations/costs/cost_chain.h"

#include <algorithm>

#include "platform/db/query.h"

namespace lumenar::registrations {
namespace {

const Decimal kHundred = Decimal::fromInt(100);
const Decimal kOne = Decimal::fromInt(1);

// a × b / c at the chain's places.
Decimal mulDiv(const Decimal& a, const Decimal& b, const Decimal& c) { return a.mulDiv(b, c, kChainScale); }

// value × (1 + percent/100).
Decimal raised(const Decimal& value, const Decimal& percent) { return mulDiv(value, kHundred + percent, kHundred); }

// value × percent/100.
Decimal share(const Decimal& value, const Decimal& percent) { return mulDiv(value, percent, kHundred); }

}  // namespace

CostInputs CostInputs::read(db::Query& p) {
  const auto d = [&p](const char* column) { return p.fieldByName(column).asDecimal(); };
  CostInputs in;
  in.precotabela = d("PRECOTABELA");
  in.desc5 = d("DESC5");
  const char* discounts[] = {"DESC1", "DESC2", "DESC3", "DESC4", "DESC6", "DESC7"};
  // The names are paired by position with the array, whose order is the order in which productCost
  // applies them.
  for (std::size_t i = 0; i < in.discounts.size(); ++i) in.discounts[i] = d(discounts[i]);
  in.ipi = d("IPI");
  in.ipiReal = p.fieldByName("IPIREAL").asString() == "R";
  in.icmret = d("ICMRET");
  in.frete = d("FRETE");
  in.financeirope = d("FINANCEIROPE");
  in.financeirors = d("FINANCEIRORS");
  in.enccomissao = p.fieldByName("ENCCOMISSAO").asInt64();
  in.ivasb = d("IVASB");
  in.icmsnf = d("ICMSNF");
  in.icmsnfe = d("ICMSNFE");
  in.ctr8 = p.fieldByName("CTR8").asString() == "S";
  in.valorbasern = d("VALORBASERN");
  return in;
}

Decimal productCost(const CostInputs& p, const Decimal& tablePrice, const CostSwitches& switches, bool withCommission) {
  // The discounted base.
  Decimal base = tablePrice.rescaled(kChainScale);
  if (!p.desc5.isZero()) base = mulDiv(base, p.desc5, kOne);
  // Each percentage applies to the result of the one before, and its sign decides the direction:
  // 100 with -10 and then -5 gives 90 and then 85.5.
  for (const Decimal& discount : p.discounts) base = raised(base, discount);

  Decimal cost = base;
  // IPI, ICMRET and FRETE are each taken on base, not on the running cost, so they do not
  // compound. With base 100 and 10, 5 and 2 % the cost is 117; a FINANCEIROPE of 3 raises that
  // whole sum to 120.51, and a FINANCEIRORS of 1.50 is then added as an amount, giving 122.01.
  if (switches.ipiInCost) cost += p.ipiReal ? p.ipi : share(base, p.ipi);
  cost += share(base, p.icmret);
  cost += share(base, p.frete);
  cost = raised(cost, p.financeirope);
  cost += p.financeirors;
  if (withCommission) cost = raised(cost, Decimal::fromInt(p.enccomissao));

  // ICMS tax substitution on the undiscounted table price: the tax on the
  // substitution base less the credit of the supplier's invoice.
  if (switches.ivaInCost && p.ivasb > Decimal()) {
    // With a table price of 100, IPI 10, IVASB 40, ICMSNF 18 and ICMSNFE 12, the base is 154, the
    // tax 27.72 and the credit 12, so 15.72 is added. If CTR8 is on with VALORBASERN 30, both are
    // cut to 70 % and 11.004 is added.
    const Decimal& t = p.precotabela;
    const Decimal stBase = raised(raised(t.rescaled(kChainScale), p.ipi), p.ivasb);
    Decimal tax = share(stBase, p.icmsnf);
    // Without a positive ICMSNFE the credit uses the same rate as the tax.
    Decimal credit = share(t, p.icmsnfe > Decimal() ? p.icmsnfe : p.icmsnf);
    if (p.ctr8) {
      const Decimal kept = kHundred - p.valorbasern;
      tax = share(tax, kept);
      credit = share(credit, kept);
    }
    cost += tax - credit;
  }
  return cost.rescaled(kChainScale);
}

int valor1Places(std::int64_t decimaisv1) {
  if (decimaisv1 < 1) return kMoneyPlaces;
  // The limit is applied in 64 bits, before the cast, so a huge stored value cannot wrap when
  // narrowed to int.
  return static_cast<int>(std::min<std::int64_t>(decimaisv1, 4));
}

int pricePlaces(int table, std::int64_t decimaisv1) { return table == 1 ? valor1Places(decimaisv1) : kMoneyPlaces; }

Decimal atPlaces(const Decimal& value, int places) { return value.rescaled(places, Decimal::Rounding::HalfEven); }

Decimal priceFromMargin(const Decimal& cost, const Decimal& margin, int places) {
  return cost.mulDiv(kHundred + margin, kHundred, places);
}

std::optional<Decimal> marginFromPrice(const Decimal& price, const Decimal& cost) {
  if (cost.isZero()) return std::nullopt;
  return (price - cost).mulDiv(kHundred, cost, kMoneyPlaces);
}

std::optional<Decimal> priceKeepingRatio(const Decimal& newCost, const Decimal& price, const Decimal& oldCost,
                                         int places) {
  if (oldCost.isZero()) return std::nullopt;
  // Rounding happens once, at the end: 6 × 10 / 3 gives 20.00, where a ratio first rounded to 3.33
  // would give 19.98.
  return newCost.mulDiv(price, oldCost, places);
}

}  // namespace lumenar::registrations
