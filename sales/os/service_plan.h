#pragma once
// A service order's payment plan: up to three instalments from its condition,
// the total shared at cents (half-even) with the first instalment taking what
// the rounding left over, so the instalments always add up to the total.
#include <array>
#include <optional>
#include <string>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::sales {

inline constexpr int kServiceOrderInstalments = 3;
inline constexpr const char* kTooManyInstalments =
    "A OS aceita até 3 parcelas: escolha outra condição de pagamento.";

struct ServiceCondition {
  int parcelas = 0;    // PARCELAS; 0 counts as one
  int intervalo = 0;   // INTERVALO, days between instalments
  int dias1 = 0;       // DIAS1PAGTO, days to the first
  bool atSight = false;  // PPV "S": the first is due today
};

struct ServicePlan {
  std::array<std::optional<Date>, kServiceOrderInstalments> due{};
  std::array<Decimal, kServiceOrderInstalments> value{};
};

// Nothing for a condition of more than three instalments.
std::optional<ServicePlan> servicePlan(const ServiceCondition& condition, const Decimal& total, Date today);

}  // namespace lumenar::sales
