#pragma once
// The potential clients' statement: every client (of one type, when chosen)
// with its net sales of a period, sales adding and returns subtracting, only
// on payment conditions that count as revenue, optionally only in one product
// group, through one company or by one seller. A client without sales in the
// period is listed with 0 and 0.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/datetime.h"
#include "reports/adm/requests.h"

namespace lumenar::reports {

struct PotentialClientsInput {
  Date from{}, to{};
  std::optional<std::int64_t> group, company, seller, clientType;
  std::string order = "Maior Valor";
};

// Nothing for an ordering no item holds.
std::optional<AdmQuery> potentialClientsQuery(const PotentialClientsInput& in);
// The items of "Ordem de impressão", in their order.
std::vector<std::string> potentialClientsOrders();

}  // namespace lumenar::reports
