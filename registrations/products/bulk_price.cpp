/*
 * Works out one column's new value for a bulk price update.
 */
#include "registrations/products/bulk_price.h"

namespace lumenar::registrations {

Decimal bulkValue(const Decimal& current, const Decimal& typed, BulkCalc calc, bool percent, int places) {
  const Decimal hundred = Decimal::fromInt(100);
  switch (calc) {
    case BulkCalc::Fix:
      return typed.rescaled(places);
    case BulkCalc::Add:
      // Adding 10 percent to 50.00 gives 50.00 * 110 / 100 = 55.00, rounded only at the end.
      return percent ? current.mulDiv(hundred + typed, hundred, places) : (current + typed).rescaled(places);
    case BulkCalc::Subtract:
      return percent ? current.mulDiv(hundred - typed, hundred, places) : (current - typed).rescaled(places);
  }
  return current;
}

}  // namespace lumenar::registrations
