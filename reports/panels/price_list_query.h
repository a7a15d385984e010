#pragma once
// The price list as data: the products (CTR1 'S') of the filters with up to
// six columns the user ticks, placed in the layouts' free slots in a fixed
// order (four fit the portrait layout; a fifth or sixth needs landscape; the
// rest are dropped), and the nine orderings with their group fields. Keys are
// bound; each ordering and stock position stands for a fixed clause.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "reports/adm/requests.h"
#include "reports/panels/stock_filters.h"

namespace lumenar::reports {

// A column a product line can show: its option's caption, heading and field.
struct PriceListColumn {
  const char* option;
  const char* heading;
  const char* field;
};
// "Marca", "Tabela 1".."Tabela 6", "Estoque", ... "Setor1": the assignment order.
std::span<const PriceListColumn> priceListColumns();

struct PriceListInput {
  ProductKeys product;
  std::string stock = "Geral";   // "Geral", "Positivo", "Negativo", "Zerado"
  bool barcode1 = false;         // exigecb1
  bool barcode2 = false;         // exigecb2
  std::string order = "Alfabética";
  std::vector<bool> ticked;      // one per column, in priceListColumns() order
  bool landscape = false;        // "Formato" reads "Paisagem"
};

// The request both layouts take (a free slot has no heading and shows
// CTR7) and whether the landscape layout prints it.
struct PriceListPlan {
  PriceListRequest request;
  bool landscape = false;
};

// Nothing for an ordering or stock position no item holds.
std::optional<PriceListPlan> buildPriceList(const PriceListInput& in);
std::vector<std::string> priceListOrders();
std::vector<std::string> priceListStockPositions();

}  // namespace lumenar::reports
