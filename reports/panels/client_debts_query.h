#pragma once
// The accumulated client debts statement as data: the open receivables of
// revenue conditions due in a period, client by client. Every filter is a
// bound parameter; clients blocked by restriction ('R') or inactive ('I')
// are left out unless their box asks to print them.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/datetime.h"
#include "reports/layout_run.h"

namespace lumenar::reports {

struct ClientDebtsInput {
  Date from{}, to{};
  bool restricted = false;  // deb1 "Imprimir clientes com restrição"
  bool inactive = false;    // deb2 "Imprimir clientes inativos"
  std::optional<std::int64_t> seller, clientType, application, company;
  std::string city, state;  // compared whole, as stored; empty: all
};

LayoutQuery clientDebtsQuery(const ClientDebtsInput& in);

}  // namespace lumenar::reports
