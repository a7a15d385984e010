/*
 * Splits an order's net value over its instalment slots: one rounded share is computed, copied to
 * the dated slots, and the first slot is then overwritten with what the other shares leave.
 */
#include "sales/totals/instalment_split.h"

#include "sales/totals/order_money.h"

namespace lumenar::sales {

std::string instalmentColumn(const char* prefix, int n) {
  return prefix + std::string(n < 10 ? "0" : "") + std::to_string(n);
}

std::array<Decimal, kInstalmentSlots> splitInstalments(const Decimal& totalliq, const Decimal& freight, int parcelas,
                                                       const std::array<bool, kInstalmentSlots>& dated) {
  // For 100.00 without freight in 3 instalments the share is 33.33, and the first slot becomes
  // 100.00 - 2 x 33.33 = 33.34.
  const Decimal share = parcelas >= 1 ? (totalliq - freight).divide(Decimal::fromInt(parcelas), kMoneyPlaces)
                                      : Decimal::fromScaled(0, kMoneyPlaces);
  std::array<Decimal, kInstalmentSlots> values{};
  for (int n = 0; n < kInstalmentSlots; ++n) values[n] = dated[n] ? share : Decimal::fromScaled(0, kMoneyPlaces);
  // The first instalment carries the freight and the rounding remainder, dated or not.
  values[0] = roundTo(totalliq - Decimal::fromInt(parcelas - 1) * share, kMoneyPlaces);
  return values;
}

}  // namespace lumenar::sales
