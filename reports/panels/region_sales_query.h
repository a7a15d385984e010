#pragma once
// The statements of the region sales report: the sale lines of a period by
// the client's region (its sector, a 'Set' code row; clients without one stay
// out), and the one-row total of the same lines, so each region's share is
// taken of exactly what the report lists. Only revenue conditions count.
// Every filter is a bound key; the kinds, the billing state and the grouping
// are fixed clauses picked by their captions.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "reports/stock/requests.h"

namespace lumenar::reports {

struct RegionSalesInput {
  Date from, to;
  std::optional<std::int64_t> vendedor, regiao, grupo, cliente, gerente, tipoCliente;
  std::string kind = "Venda";      // "Tipo de registros"
  std::string billing = "Geral";   // "Fatura"
  std::string totaliza = "Grupo de produtos";
};

struct RegionSalesQuery {
  StockQuery rows;   // NOME region, NOME1 product, NOME2 client, NOME3 brand, NOME4 group, NOME6 seller ...
  StockQuery total;  // one row, TOTAL
};

// Nothing for a kind, billing or grouping caption the panel does not offer.
std::optional<RegionSalesQuery> buildRegionSalesQuery(const RegionSalesInput& in);

std::vector<std::string> regionKinds();
std::vector<std::string> regionBillings();
std::vector<std::string> regionGroupings();

}  // namespace lumenar::reports
