/*
 * Re-prices one order line and judges it. The total is rounded to whole cents first, and both the
 * unit price and the line's value in the sums are derived from that total, not from the price as
 * read. The margin and the flag use the original price and cost, before any order discount is
 * spread.
 */
#include "sales/totals/pass_line.h"

#include "sales/document/quote_document.h"
#include "sales/totals/order_money.h"

namespace lumenar::sales {
namespace {

constexpr int kRatioPlaces = 10;  // a price over a cost, before it becomes a percentage
constexpr int kMarginPlaces = 3;  // ITENSORCA.QT2
const Decimal kHundred = Decimal::fromInt(100);
const Decimal kOne = Decimal::fromInt(1);

// (u / c - 1) x 100, against a cost of 1 when there is none.
Decimal marginPercent(const Decimal& u, const Decimal& c) {
  const Decimal ratio = c.isZero() ? u : u.divide(c, kRatioPlaces);
  return (ratio - kOne) * kHundred;
}

}  // namespace

Repriced repriceLine(const PassLine& l, const Decimal& orderDiscount, bool spread) {
  const Decimal gross = (spread ? withPercent(l.unitario, orderDiscount) : l.unitario) * l.qtde;
  const Decimal total = roundTo(gross, kMoneyPlaces);
  // Avoids dividing by zero; the price stays without the order's discount even when that is
  // spread.
  if (l.qtde.isZero()) return {total, roundTo(l.unitario, kWorkingPlaces)};
  // A price of 0.335 x 3 = 1.005 is stored as 1.00, which gives back 0.3333.
  return {total, total.divide(l.qtde, kWorkingPlaces)};
}

Decimal passLineValue(const Repriced& priced, const Decimal& lineDiscount) {
  return roundTo(withPercent(priced.total, lineDiscount), kWorkingPlaces);
}

Decimal lineMargin(const PassLine& l) { return roundTo(marginPercent(l.unitario, l.custo), kMarginPlaces); }

int quantityDecimals(const Decimal& q) {
  std::int64_t raw = q.raw() < 0 ? -q.raw() : q.raw();
  int places = q.scale();
  // For 0.250, raw 250 at scale 3 becomes 25 at scale 2; testing places also ends the loop for a
  // zero quantity.
  while (places > 0 && raw % 10 == 0) {
    raw /= 10;
    --places;
  }
  return places;
}

std::optional<int> lineFlag(const PassLine& l, std::string_view headerVo, const std::function<Decimal()>& balance) {
  const Decimal zero;
  if (l.custo > zero && l.vd == vo::kVenda && l.margemmini > zero &&
      roundTo(l.margemmini, kWorkingPlaces) > roundTo(marginPercent(l.unitario, l.custo), kWorkingPlaces))
    return qt1::kMargemInferior;
  // "N" exempts quote lines here, but the rule after this one still checks them when the header is
  // a sale.
  const bool controlled = l.ctr5 == "S" || (l.ctr5 == "N" && l.vd != vo::kOrcamento);
  if (controlled && l.vd != vo::kDevolucao && balance() < l.qtde) return qt1::kSaldoInsuficiente;
  if (l.ctr5 == "N" && headerVo == vo::kVenda && balance() < l.qtde) return qt1::kSaldoInsuficiente;
  if (l.decimais > 0 && quantityDecimals(l.qtde) > l.decimais) return std::nullopt;
  return 0;
}

}  // namespace lumenar::sales
