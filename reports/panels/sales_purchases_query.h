#pragma once
// The statement of the sales and purchases per product (also the stock
// recount): per product of the registry filter, the stock computed from every
// sale and purchase line, the quantities open orders reserve, and for the
// period what was sold and bought, the monthly sales averages and the average
// unit purchase and sale prices. Products without a brand or supplier row are
// listed too, with those cells empty.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/base/datetime.h"
#include "reports/panels/stock_filters.h"
#include "reports/stock/requests.h"

namespace lumenar::reports {

struct SalesPurchasesInput {
  Date from{}, to{};
  int months = 12;  // divisor of the monthly averages, 1..12
  ProductKeys product;
  std::optional<std::int64_t> empresa;  // the product's own company
};

StockQuery buildSalesPurchasesQuery(const SalesPurchasesInput& in);

inline constexpr const char* kBadMonths = "Qtde meses deve ser um número de 1 a 12";
// "Qtde meses" as a whole number of 1 to 12 ("01", " 6 "); nothing otherwise.
std::optional<int> parseMonths(std::string_view text);

}  // namespace lumenar::reports
