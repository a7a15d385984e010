#pragma once
// The interest of an overdue title at the cash desk: the company's monthly
// rate spread over 30 days, for each whole day from the due date to the given
// day; nothing before the due date. Kept unrounded (ten places) so sums over
// many titles round once, when shown.
#include <algorithm>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::finance {

inline Decimal overdueInterest(const Decimal& valor, const Decimal& monthlyRate, Date vencto, Date day) {
  constexpr int kScale = 10;
  const int days = std::max(0, daysBetween(vencto, day));
  return (valor * monthlyRate * Decimal::fromInt(days)).divide(Decimal::fromInt(3000), kScale);
}

}  // namespace lumenar::finance
