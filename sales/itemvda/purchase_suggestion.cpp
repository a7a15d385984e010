/*
 * Rounds the shortfall up to whole packages, or units.
 */
#include "sales/itemvda/purchase_suggestion.h"

namespace lumenar::sales {

Decimal purchaseSuggestion(const StockOutlook& o) {
  const Decimal projected = o.stock - o.reserved + o.onOrder;
  if (o.minimum <= projected) return Decimal();
  const Decimal step = o.perPackage > Decimal() ? o.perPackage : Decimal::fromInt(1);
  const Decimal gap = o.minimum - projected;
  Decimal steps = gap.divide(step, 0, Decimal::Rounding::Truncate);
  // Example: minimum 10, projected 2, packages of 5: 8 / 5 truncates to 1, 5 is short of 8, so 2
  // packages, 10 units.
  if (steps * step < gap) steps += Decimal::fromInt(1);
  return steps * step;
}

}  // namespace lumenar::sales
