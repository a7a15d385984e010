#pragma once
// The stock totalization's statement: per product of the registry filter,
// the balance before the period, the movement inside it and the balance at
// its end, from the sale and purchase lines themselves, each kind summed per
// product in one grouped pass joined to the products. Every kind of sale
// line but a return ('D', adds) and a line without movement ('M', or any
// line posted under a condition that moves no stock: MOVESTOQUE 'N',
// nothing) lowers stock, in all three columns alike, so before + movement =
// after.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "reports/panels/stock_filters.h"
#include "reports/stock/requests.h"

namespace lumenar::reports {

struct StockTotalizationInput {
  Date from{}, to{};
  ProductKeys product;
  std::optional<std::int64_t> empresa;
  std::string movement = "Geral";  // "Geral", "Faturado", "A Faturar"
  bool byGroup = false;            // ordered by product group name, then name
};

// Nothing for a movement no item holds.
std::optional<StockQuery> buildStockTotalizationQuery(const StockTotalizationInput& in);
std::vector<std::string> stockMovements();

}  // namespace lumenar::reports
