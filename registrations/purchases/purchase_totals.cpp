#include "registrations/purchases/purchase_totals.h"

#include "sales/totals/instalment_split.h"

namespace lumenar::registrations {
namespace {

constexpr int kHeld = 4;  // places amounts are held to between steps
constexpr int kMoney = 2;

Decimal percentOf(const Decimal& base, const Decimal& rate) {
  return base.mulDiv(rate, Decimal::fromInt(100), kHeld);
}

}  // namespace

Decimal purchaseLineTotal(const Decimal& unitario, const Decimal& desconto, const Decimal& qtde) {
  const Decimal unit = (unitario + desconto.divide(Decimal::fromInt(100), kHeld)).rescaled(kHeld);
  return (unit * qtde).rescaled(kHeld).rescaled(kMoney);
}

PurchaseTotals purchaseTotals(const PurchaseTotalsInput& in) {
  PurchaseTotals out;
  out.total = in.gross.rescaled(kMoney);
  Decimal d = in.percent ? percentOf(out.total, in.desconto) : in.desconto.rescaled(kHeld);
  Decimal adjustment = Decimal::fromScaled(0, kHeld);
  for (const Decimal& rate : in.adjustments) adjustment += percentOf(out.total + d + adjustment, rate);
  const Decimal charges = in.icmsRetido + in.frete;
  Decimal net = out.total + adjustment + d + charges;
  const Decimal netMoney = net.rescaled(kMoney);
  if (in.typedNet && *in.typedNet != out.total && *in.typedNet != netMoney && *in.typedNet > Decimal()) {
    d = *in.typedNet - out.total;
    adjustment = Decimal::fromScaled(0, kHeld);
    net = out.total + d + charges;
  }
  out.desconto = d.rescaled(kMoney);
  out.net = net.rescaled(kMoney);
  out.adjustment = adjustment.rescaled(kMoney);
  return out;
}

std::vector<Instalment> purchaseInstalments(const Decimal& net, int n, int interval, bool withEntry, Date today) {
  std::array<bool, sales::kInstalmentSlots> dated{};
  for (int i = 0; i < n && i < sales::kInstalmentSlots; ++i) dated[i] = true;
  const auto values = sales::splitInstalments(net, Decimal(), n, dated);
  std::vector<Instalment> out;
  for (int i = 1; i <= n; ++i)
    out.push_back({addDays(today, interval * (withEntry ? i - 1 : i)), values[i - 1]});
  return out;
}

}  // namespace lumenar::registrations
