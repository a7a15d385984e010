#pragma once
// The statement of the sales history: the sale lines (kind 'V') of one client
// or of every client of one seller, limited to each client's three most
// recent orders (the highest order numbers within the filter). The query
// ranks the orders itself, so a run writes nothing and leaves every mark on
// the sale lines as it found it.
#include <cstdint>
#include <optional>

#include "reports/stock/requests.h"

namespace lumenar::reports {

struct SalesHistoryInput {
  std::optional<std::int64_t> cliente, vendedor;
  bool planilha = true;  // "Formato planilha": the sheet's order, else the list's
};

// Nothing when neither a client nor a seller is given.
std::optional<StockQuery> buildSalesHistoryQuery(const SalesHistoryInput& in);

}  // namespace lumenar::reports
