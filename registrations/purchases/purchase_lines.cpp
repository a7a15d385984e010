#include "registrations/purchases/purchase_lines.h"

namespace lumenar::registrations {

Decimal packagePrice(const Decimal& custo, const Decimal& qtembala, bool byPackage) {
  return (byPackage && qtembala > Decimal() ? custo * qtembala : custo).rescaled(4);
}

Decimal lineTotal(const Decimal& unitario, const Decimal& qtde) { return (unitario * qtde).rescaled(4).rescaled(2); }

Decimal unitFromTotal(const Decimal& total, const Decimal& qtde) {
  return qtde > Decimal() ? total.divide(qtde, 4) : total.rescaled(4);
}

Decimal quantityFromPackages(const Decimal& qts, const Decimal& qtembala, bool byPackage, const Decimal& qtde) {
  if (byPackage) return qts.rescaled(3);
  return qtembala > Decimal() ? (qts * qtembala).rescaled(3) : qtde;
}

}  // namespace lumenar::registrations
