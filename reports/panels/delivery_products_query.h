#pragma once
// The statements of the delivery panel pgprodentrega: the products of a
// carrier's load taken from open orders (quote headers kept for delivery,
// RCP 'R') or from confirmed sale lines, ordered for the sheet by product or
// by client city, and the receivables of those loads for the check sheet.
// Every filter is bound; a load is compared without case on both sides.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reports/stock/requests.h"

namespace lumenar::reports {

enum class DeliverySource { ToInvoice, Invoiced };  // "A Faturar", "Faturados"

struct DeliveryInput {
  DeliverySource source = DeliverySource::ToInvoice;
  std::optional<std::int64_t> carrier, group, seller;
  std::string load;                   // as typed: empty or "Todos" is every load
  std::string order = "Cód.Fábrica";  // "Cód.Fábrica", "Alfabética", "Código interno"
};

// The orderings of the product sheet, in the combo's order.
std::vector<std::string> deliveryOrders();
// The load typed, trimmed; nothing when it stands for every load.
std::optional<std::string> deliveryLoad(std::string_view typed);

// The product sheet (grouped by product group, then product); nothing for an
// ordering no item holds.
std::optional<StockQuery> buildDeliveryProducts(const DeliveryInput& in);
// The same lines by client city and order.
StockQuery buildDeliveryCities(const DeliveryInput& in);
// The receivables of invoiced loads by client city and order: carrier, load
// and seller reach it, the product group does not (a title has no product).
StockQuery buildDeliveryReceivables(const DeliveryInput& in);
// The purchase lines still to arrive (kind 'P'), by product name.
StockQuery pendingPurchases();

}  // namespace lumenar::reports
