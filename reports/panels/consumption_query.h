#pragma once
// The consumption statements: the sale lines of one kind bought by clients,
// or the purchase lines bought from suppliers, in a period, and on the sale
// side the quoted items of the same clients. Every pick and key is bound;
// the order kind, billing and grouping are items that each stand for one
// fixed clause, and a text no item holds gives nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "reports/panels/stock_filters.h"
#include "reports/stock/requests.h"

namespace lumenar::reports {

inline constexpr const char* kConsumptionPurchase = "Compra";

struct ConsumptionInput {
  Date from{}, to{};
  std::string kind = "Venda";           // "Venda", "Devolução", "Troca", "Bonificação", "Compra"
  std::optional<std::int64_t> party;    // the client (sale side) or supplier (purchase side) picked
  std::optional<std::int64_t> product;  // the product picked
  ProductKeys keys;                     // group, sub-group, control, brand (supplier unused)
  std::optional<std::int64_t> person;   // the seller, or the buyer on the purchase side
  std::optional<std::int64_t> empresa;
  std::string billing = "Geral";                // "Faturados", "A faturar", "Geral"
  std::string grouping = "Cliente/Fornecedor";  // or "Vendedor/Comprador"
};

// How the layout groups the lines of a grouping.
struct ConsumptionGrouping {
  std::string groupField, productGroupFields, titleField, subtitleField;
};

struct ConsumptionQueries {
  StockQuery lines;
  // The sale side's quoted items; nothing on the purchase side.
  std::optional<StockQuery> quoted;
  ConsumptionGrouping grouping;
  bool purchase = false;
};

// The "Tipo do Pedido" items a user may pick: "Venda" only with the right to it.
std::vector<std::string> consumptionKinds(bool mayPickSales);
std::vector<std::string> consumptionBillings();
std::vector<std::string> consumptionGroupings();
// Nothing for a kind, billing or grouping no item holds.
std::optional<ConsumptionQueries> buildConsumptionQueries(const ConsumptionInput& in);

}  // namespace lumenar::reports
