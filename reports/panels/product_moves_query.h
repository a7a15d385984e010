#pragma once
// The statements of three small product reports: the returned sale lines of
// a period, the stock adjustments of a period (sale lines of order number 1,
// which every other report leaves out) and the suppressed items of open
// purchases. Dates and the supplier are bound.
#include <cstdint>
#include <optional>

#include "reports/panels/filters.h"
#include "reports/stock/requests.h"

namespace lumenar::reports {

// Returns ('D') of real orders (above 1) dated in the period, by product and seller.
StockQuery returnedProducts(const DatePeriod& period);
// Every line of order 1 dated in the period, by date and product.
StockQuery stockAdjustments(const DatePeriod& period);
// Suppressed lines ('S') of purchase headers ('C'), whose client is the
// supplier; of one supplier when given.
StockQuery suppressedPurchases(std::optional<std::int64_t> supplier);

}  // namespace lumenar::reports
