#pragma once
// The statements of the production panel: the production lines of a period
// for the workshop's list, the lines to pack onto shipping labels, and the
// terminal's label rows the label layouts print. Dates, seller, order number
// and terminal are bound; every line keeps its code (CODIGO), by which the
// panel marks exactly the lines it listed or packed.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/datetime.h"
#include "reports/stock/requests.h"

namespace lumenar::reports {

struct ProductionFilter {
  Date from{}, to{};
  std::optional<std::int64_t> seller;  // nothing: every seller
  bool all = false;                     // "Todos do período": marked lines too
  std::optional<std::int64_t> order;    // labels of one order, whatever its date
  bool quantityFirst = false;           // "Modelo 2": the larger lines first in an order
};

// "Produção": production lines of the period not yet listed (BAIXA empty or
// not after 01/01/1900) unless all, by order, kind and product name, with the
// columns of the production list.
StockQuery productionListQuery(const ProductionFilter& f);
// "Etiquetas": the lines to pack, not yet labelled (STATUS empty or 0) unless
// all, by order, kind and product name, with what a label row needs.
StockQuery productionLabelLinesQuery(const ProductionFilter& f);
// The terminal's label rows with their client and product (NOME1), in the
// order they were packed.
StockQuery productionLabelRowsQuery(const std::string& terminal);

}  // namespace lumenar::reports
