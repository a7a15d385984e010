#pragma once
// The order items statement: the confirmed sale lines of one kind in a
// period of order date or of invoice date, grouped by product or by client,
// filtered by seller, product registry, up to three client types and
// billing. Keys and dates are bound; the kind, billing, grouping and date
// basis are items that each stand for one fixed clause, and a text no item
// holds gives nothing. Stock adjustments (order 1 or lower) never count.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "reports/panels/stock_filters.h"
#include "reports/stock/requests.h"

namespace lumenar::reports {

struct OrderItemsInput {
  Date from{}, to{};
  std::string kind = "Venda";        // "Venda", "Devolução", "Troca", "Bonificação"
  std::string dateBasis = "Pedido";  // "Pedido" (sale date) or "NF-e" (invoice date)
  std::optional<std::int64_t> seller;
  ProductKeys keys;  // group, sub-group, brand
  // The client types chosen, in the order of their lookups.
  std::vector<std::int64_t> clientTypes;
  std::string billing = "Geral";      // "Faturados", "A faturar", "Geral"
  std::string grouping = "Produtos";  // or "Clientes"
  // "Somente os itens conferidos ou entregues": lines not fully returned.
  bool notFullyReturned = false;
};

std::vector<std::string> orderItemKinds();
std::vector<std::string> orderItemDateBases();
std::vector<std::string> orderItemBillings();
std::vector<std::string> orderItemGroupings();
// The request's statement and its grouping columns; nothing for a text no
// item holds.
std::optional<RelitensvendeRequest> buildOrderItemsRequest(const OrderItemsInput& in);

}  // namespace lumenar::reports
