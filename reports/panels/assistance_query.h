#pragma once
// The technical assistance orders statement as data: every order with its
// client's and technician's names (an order without either still lists),
// narrowed by the ranges ticked and the client and technician chosen, all
// bound, by registration date.
#include <cstdint>
#include <optional>

#include "reports/layout_run.h"
#include "reports/panels/filters.h"

namespace lumenar::reports {

struct AssistanceInput {
  std::optional<DatePeriod> cadastro, autorizado, retirada, garantia;
  std::optional<std::int64_t> client, technician;
};

LayoutQuery assistanceQuery(const AssistanceInput& in);

}  // namespace lumenar::reports
