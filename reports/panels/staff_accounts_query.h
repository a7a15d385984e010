#pragma once
// The staff revenues and expenses statements as data: the payables issued to
// a staff group (or one member) in a period, or the sale lines they made
// (optionally for one client of that member). The group, the member, the
// client and the dates are bound parameters.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/datetime.h"
#include "reports/layout_run.h"

namespace lumenar::reports {

struct StaffAccountsInput {
  bool sales = false;  // colaop1 "Vendas realizadas / Ultimos pedidos"; else the expenses
  std::int64_t group = 0;
  std::optional<std::int64_t> member;
  std::optional<std::int64_t> client;  // read only for the sales
  bool lastThree = false;              // ignora
  Date from{}, to{};
};

// drcola (expenses) or drcolarec (sales).
LayoutQuery staffAccountsQuery(const StaffAccountsInput& in);
// "Despesas geradas no período 01/03/2024-31/03/2024" or
// "Emissão das 3 últimas vendas geradas no período ...".
std::string staffAccountsTitle(const StaffAccountsInput& in);

}  // namespace lumenar::reports
