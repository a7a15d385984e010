#pragma once
// The arithmetic of the bulk price update's value run: a column's current
// value increased, decreased or fixed by the number typed, in percent or as
// an amount, rounded once to the column's own places.
#include "platform/base/decimal.h"

namespace lumenar::registrations {

enum class BulkCalc { Add, Subtract, Fix };

Decimal bulkValue(const Decimal& current, const Decimal& typed, BulkCalc calc, bool percent, int places);

}  // namespace lumenar::registrations
