#pragma once
// The daily sales statement as data: the receivables issued in a period, of
// payment conditions that count as revenue (first pass) or not (the sales
// "sem faturamento"), filtered by nature, application, seller, terminal and
// company, each a bound parameter, in one of seven fixed orderings.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/base/datetime.h"
#include "reports/layout_run.h"

namespace lumenar::reports {

struct DailySalesInput {
  Date from{}, to{};
  std::optional<std::int64_t> nature, application, seller, company;
  std::string terminal;  // the terminal's name as the sale stored it; empty: all
  std::string order;     // an item of ordemvdadia
  bool revenue = true;   // false: the conditions that are no revenue
};

// The items of "Ordem de impressão", in list order.
std::span<const std::string_view> dailySalesOrders();
// The ORDER BY of an ordering item; "contarec.pedido" for any other text.
std::string dailySalesOrderBy(std::string_view item);
LayoutQuery dailySalesQuery(const DailySalesInput& in);

}  // namespace lumenar::reports
