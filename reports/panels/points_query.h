#pragma once
// The points programme's statement as data: the sale lines of revenue
// conditions issued in a period, with the buyer's dates, the product's points
// and the company's. The simple form lists the lines a referrer brought in
// (or the referred lines of buyers of one client type); the tabulated form
// the lines of one staff member. Every filter is bound.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/datetime.h"
#include "reports/layout_run.h"

namespace lumenar::reports {

struct PointsInput {
  Date from{}, to{};
  bool tabulated = false;
  std::optional<std::int64_t> clientType;  // simple: the buyers' type, before the referrer
  std::optional<std::int64_t> referrer;    // simple: ITENSPEDIDO.INDICACAO
  std::optional<std::int64_t> staff;       // tabulated: the seller of the lines
};

LayoutQuery pointsQuery(const PointsInput& in);

}  // namespace lumenar::reports
