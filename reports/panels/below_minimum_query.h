#pragma once
// The below-minimum list as data: the products with a minimum quantity
// (QTMINIMA above 0), their stock, both minimums and what open sale quotes
// and open purchases ('R' lines) hold of them. Keys are bound; each item of
// "Ordem de Impressão" stands for a fixed ordering.
#include <optional>
#include <string>
#include <vector>

#include "reports/panels/stock_filters.h"
#include "reports/stock/requests.h"

namespace lumenar::reports {

struct BelowMinimumInput {
  ProductKeys product;
  std::optional<std::int64_t> empresa;
  std::string order = "Cód. Original";
};

// Nothing for an ordering no item holds.
std::optional<StockQuery> buildBelowMinimumQuery(const BelowMinimumInput& in);
std::vector<std::string> belowMinimumOrders();

}  // namespace lumenar::reports
