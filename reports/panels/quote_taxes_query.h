#pragma once
// The quotes (sales and quotes) or purchase orders of a period with their
// PIS, Cofins and substitution ICMS and the total of their lines, return
// lines counted negative; ordered by date and code so the listing is stable.
// Dates and the company are bound.
#include <cstdint>
#include <optional>

#include "platform/base/datetime.h"
#include "reports/layout_run.h"

namespace lumenar::reports {

struct QuoteTaxesInput {
  bool purchases = false;  // "Compra"; "Venda" otherwise
  Date from{}, to{};
  std::optional<std::int64_t> company;
};

LayoutQuery buildQuoteTaxesQuery(const QuoteTaxesInput& in);

}  // namespace lumenar::reports
