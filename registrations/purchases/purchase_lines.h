#pragma once
// How a purchase line is priced and how its boxes work each other out. With
// switch O047 "S" the shop buys by the closed package: a line's quantity
// counts packages and its unit price is the price of one package.
#include "platform/base/decimal.h"

namespace lumenar::registrations {

// The unit price of a line at the product's cost: CUSTO, or CUSTO x QTEMBALA
// for one closed package (by package, with a package size above 0).
Decimal packagePrice(const Decimal& custo, const Decimal& qtembala, bool byPackage);

// TOTAL = UNITARIO x QTDE, held to four places, at two.
Decimal lineTotal(const Decimal& unitario, const Decimal& qtde);
// UNITARIO from TOTAL: TOTAL / QTDE when QTDE > 0, else TOTAL; four places.
Decimal unitFromTotal(const Decimal& total, const Decimal& qtde);
// QTDE from packages: QTS by package; QTS x QTEMBALA for a package size
// above 0; else the quantity as it was.
Decimal quantityFromPackages(const Decimal& qts, const Decimal& qtembala, bool byPackage, const Decimal& qtde);

}  // namespace lumenar::registrations
