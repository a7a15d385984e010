#pragma once
// The rules of the purchase items browser that need no window: the search
// statement (every value bound; the product, supplier, brand and buyer outer
// joined, so no item drops out) and the choice of the items "Custo"
// re-prices.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"
#include "platform/db/statement.h"

namespace lumenar::registrations {

// The extra condition of the next search (the browser's vfiltropreco).
enum class PriceFilter {
  None,        // "Consultar"
  TablePrice,  // "Custo" answered "T": the unit price differs from the table price
  Cost,        // "Custo" answered "C": the unit price differs from the cost
  Remarked,    // "Alterados": products marked for new labels (ETIQUETA 9999)
};

struct PurchaseItemsSearch {
  std::string text;  // product or supplier name, as typed
  bool anywhere = false;  // "Selecionar toda a descrição"
  std::optional<std::int64_t> pedido;
  std::optional<std::pair<Date, Date>> period;  // "Selecionar no período"
  std::optional<std::int64_t> produto;
  PriceFilter filter = PriceFilter::None;
};

struct BoundSql {
  std::string sql;
  db::NamedValues params;
};
BoundSql purchaseItemsSql(const PurchaseItemsSearch& search);

// One listed item as "Custo" weighs it.
struct ListedItem {
  std::int64_t codigo = 0, produto = 0, pedido = 0;
  std::optional<Date> datacompra;
  Decimal unitario;
  std::string nprod, nmarca;
};
// The products to re-price, in list order, each with its newest listed item
// (latest DATACOMPRA, then highest CODIGO). current gives a product's
// PRECOTABELA ("T") or CUSTO ("C") as stored now; a product is re-priced when
// its item's unit price differs from it by a cent or more, and for "C" only
// from purchases numbered 2 or more.
std::vector<ListedItem> itemsToReprice(const std::vector<ListedItem>& listed, bool tablePrice,
                                       const std::function<Decimal(std::int64_t produto)>& current);

}  // namespace lumenar::registrations
