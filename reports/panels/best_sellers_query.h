#pragma once
// The best sellers' statement as data: per product of the registry filter,
// four sums over its sale lines of the period (quantity, value, cost,
// purchase value) by the kinds "Movimentação" counts, all four from one
// grouped pass over the lines joined to the products, with the product kept
// only when its net quantity is above zero (or, for "Sem vendas", not: a
// product without lines is kept through the outer join).
// Every key, date, NCM text and client is bound; each combo item stands for
// a fixed clause and an unknown one gives no statement.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "reports/panels/stock_filters.h"
#include "reports/stock/requests.h"

namespace lumenar::reports {

struct BestSellersInput {
  Date from{}, to{};
  ProductKeys product;
  std::optional<std::int64_t> empresa, vendedor, clientType, client;
  std::string ncm;  // exact fiscal class; empty: any
  std::string grouping = "Geral";
  std::string order = "Qtde de Vendas";
  std::string documents = "Geral";
  std::string accounting = "Geral";
  std::string movement = "Com movimentação";
  bool withoutSales = false;  // "Sem vendas"
};

struct BestSellersQuery {
  StockQuery rows;
  std::string groupField;  // the layout's group field for "Agrupar"
};

std::optional<BestSellersQuery> buildBestSellersQuery(const BestSellersInput& in);

// The items of the panel's combos, in their order.
std::vector<std::string> bestSellersGroupings();
std::vector<std::string> bestSellersOrders();
std::vector<std::string> bestSellersDocuments();
std::vector<std::string> bestSellersAccounting();
std::vector<std::string> bestSellersMovements();

}  // namespace lumenar::reports
