#pragma once
// The price analysis and price quotation statements: the products of a
// brand, group and sub-group (a filter without a choice adds no condition),
// the quotation further limited by the stock situations ticked.
#include <string>

#include "reports/panels/stock_filters.h"
#include "reports/stock/requests.h"

namespace lumenar::reports {

// The quotation's options, in the order their conditions join.
struct QuotationOptions {
  bool zeroStock = true;      // "Listar produtos com qtde em estoque 0"
  bool negativeStock = true;  // "Listar produtos com qtde negativa"
  bool belowMinimum = true;   // "Listar produtos abaixo do mínimo"
  bool minimumSet = false;    // "Listar apenas produtos com mínimo definido"
};

StockQuery buildPriceAnalysisQuery(const ProductKeys& keys);
StockQuery buildQuotationQuery(const ProductKeys& keys, const QuotationOptions& options);

}  // namespace lumenar::reports
