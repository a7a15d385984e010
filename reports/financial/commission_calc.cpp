/*
 * Scans the six price levels from the dearest end, so the first one the unit price reaches is the
 * highest reached, and turns its percent into a signed line commission.
 */
#include "reports/financial/commission_calc.h"

#include "reports/financial/financial.h"

namespace lumenar::reports::financial {

LineCommission calccomissao(const CommissionLine& line, bool ascending) {
  const auto qualifies = [&](int k) {
    const Decimal& level = line.valor[static_cast<std::size_t>(k)];
    return level > Decimal() && line.unitario >= level;
  };
  // With no level reached, the cheapest end's percent applies. Ascending levels 10, 12, 15 and a
  // price of 13 choose index 1.
  int chosen = ascending ? 0 : 5;
  if (ascending) {
    for (int k = 5; k >= 0; --k)
      if (qualifies(k)) {
        chosen = k;
        break;
      }
  } else {
    for (int k = 0; k < 6; ++k)
      if (qualifies(k)) {
        chosen = k;
        break;
      }
  }
  LineCommission out;
  out.rate = line.comissao[static_cast<std::size_t>(chosen)];
  out.commission = percentOf(out.rate + line.comvendedor, line.total);
  out.value = line.total;
  if (line.devolucao) {
    out.commission = -out.commission;
    out.value = -out.value;
  }
  return out;
}

}  // namespace lumenar::reports::financial
