#pragma once
// How much of a product to buy: enough for the stock it will have (the stock
// less what reserved quotes hold, plus what open purchase orders bring) to
// reach its minimum, in whole packages when it comes in packages.
#include "platform/base/decimal.h"

namespace lumenar::sales {

struct StockOutlook {
  Decimal minimum;     // QTMINIMA
  Decimal stock;       // ESTOQUE
  Decimal reserved;    // in reserved quotes
  Decimal onOrder;     // on reserved purchase orders
  Decimal perPackage;  // QTEMBALA; 0 or less buys by the unit
};

Decimal purchaseSuggestion(const StockOutlook& outlook);

}  // namespace lumenar::sales
