#pragma once
// The statement of the deliveries of a period: the sale lines with their
// deliverer (a carrier row: lines without one are not deliveries), client,
// product and seller, ordered by sale date and then by the grouping the user
// picks. Each grouping names one of the line's own columns.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/datetime.h"
#include "reports/stock/requests.h"

namespace lumenar::reports {

struct DeliveriesInput {
  Date from{}, to{};
  std::optional<std::int64_t> entregador, vendedor, cliente, produto;
  std::string grouping = "Produto";  // an item of deliveryGroupings()
};

struct DeliveriesQuery {
  StockQuery rows;
  std::string groupField;  // the layout's group: the line's column
};

// Nothing for a grouping no item holds.
std::optional<DeliveriesQuery> buildDeliveriesQuery(const DeliveriesInput& in);
// "Pedido", "Datavenda", "Produto", "Codcli", "Vendedor", "Entregador".
std::vector<std::string> deliveryGroupings();

}  // namespace lumenar::reports
