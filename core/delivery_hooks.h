#pragma once
// What the deliveries control hands the report windows, aggregated by
// Session (Session::reports.acerto2).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/decimal.h"

namespace lumenar::core {

// One marked line of a delivery load or of its invoicing, as read.
struct DeliveryLine {
  std::int64_t pedido = 0;  // the sale or the quote
  std::int64_t produto = 0;
  std::string nome;    // the product
  std::string unidade;
  std::string marca;
  Decimal qtde, unitario, total;
  std::int64_t codcli = 0, vendedor = 0, codpagto = 0;
};

// The conference of a load against its invoicing: the price and quantity
// listing acerto2 of the administrative reports, its bands bdac21 and bdac22
// at height 0, titled titconfent. Only this terminal's marked lines.
struct DeliveryConferencePrint {
  std::string title;
  std::vector<DeliveryLine> loaded;
  std::vector<DeliveryLine> invoiced;
};

}  // namespace lumenar::core
