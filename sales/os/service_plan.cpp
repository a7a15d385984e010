/*
 * Splits an order total into dated instalments at cents, refusing a count above the limit before
 * anything is computed.
 */
#include "sales/os/service_plan.h"

namespace lumenar::sales {

std::optional<ServicePlan> servicePlan(const ServiceCondition& c, const Decimal& total, Date today) {
  const int count = c.parcelas <= 0 ? 1 : c.parcelas;
  if (count > kServiceOrderInstalments) return std::nullopt;
  ServicePlan plan;
  const Decimal cents = total.rescaled(2);
  const Decimal share = cents.divide(Decimal::fromInt(count), 2);
  for (int n = 0; n < count; ++n) {
    plan.due[n] = addDays(today, (c.atSight ? 0 : c.dias1) + n * c.intervalo);
    plan.value[n] = share;
  }
  // Worked backwards from the rounded shares: 200.00 in three gives shares of 66.67, and the first
  // becomes 200.00 - 133.34 = 66.66.
  plan.value[0] = cents - share * Decimal::fromInt(count - 1);
  for (int n = count; n < kServiceOrderInstalments; ++n) plan.value[n] = Decimal::fromScaled(0, 2);
  return plan;
}

}  // namespace lumenar::sales
