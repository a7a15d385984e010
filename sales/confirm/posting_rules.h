#pragma once
// How a quote line becomes a sale line: its status and delivery date and the
// commission it earns. Its letter and what it does to the product's stock
// are the table of line kinds' (core/funcoes/line_stock.h).
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::sales {

// ITENSPEDIDO.STATUS from the line's delivery mode REE: R 1, T 2, E 6, F 7, other 1.
int statusOfDelivery(std::string_view ree);
// A delivery date later than today is kept; an earlier or missing one is today.
Date deliveryDate(const std::optional<Date>& dtentrega, Date today);

// The commission percentage of a line.
struct CommissionSource {
  std::string sellerProp;                  // VENDEDOR.PROPE: "I" pays by the price level sold at
  std::array<Decimal, 6> valor, comissao;  // the product's price levels and their commissions
  Decimal unitario;                        // the line's price
  Decimal orderCommission;                 // the header's COMISSAO
  Decimal groupCommission;                 // the product group's COMISSAO
  Decimal lineCommission;                  // the line's own COMISSAO
};
// By price level for a seller paid so ("I") on a product with a first-level
// commission: the first level 1..5 priced at or below the line's price, else
// level 6. Otherwise the order's. A product group with a commission of its
// own gives the line's own instead.
Decimal lineCommission(const CommissionSource& s);

}  // namespace lumenar::sales
