#pragma once
// The money rules of "Total" in the purchase window: a line's total from its
// unit price and its adjustment in hundredths, the header's discount and its
// chain of percentage adjustments, the extra charges, a net total the buyer
// typed, and the instalments. Values are held to four places and stored at
// their columns' places, half-even.
#include <array>
#include <optional>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::registrations {

inline constexpr int kPurchaseInstalments = 19;

// (UNITARIO + DESCONTO / 100) x QTDE at two places; an empty DESCONTO counts as 0.
Decimal purchaseLineTotal(const Decimal& unitario, const Decimal& desconto, const Decimal& qtde);

struct PurchaseTotalsInput {
  Decimal gross;     // the bought lines' totals (TOTAL)
  Decimal desconto;  // DESCONTO: an amount, or a percentage of the gross with "Desc %"
  bool percent = false;
  std::array<Decimal, 6> adjustments{};  // DESC1..DESC6, signed percentages
  Decimal icmsRetido, frete;             // VL21, VL22
  // The net total the buyer typed since the last "Total"; nothing when he did not.
  std::optional<Decimal> typedNet;
};

struct PurchaseTotals {
  Decimal total;     // TOTAL
  Decimal desconto;  // DESCONTO, always an amount once totalled
  Decimal net;       // TOTALLIQ
  Decimal adjustment;  // vajustecompra: the chain's sum (0 when a typed net won)
};

PurchaseTotals purchaseTotals(const PurchaseTotalsInput& in);

// n instalments (1..19) of the net total, the first taking the rounding
// remainder, due every interval days from today (from today itself with an entry).
struct Instalment {
  Date due;
  Decimal value;
};
std::vector<Instalment> purchaseInstalments(const Decimal& net, int n, int interval, bool withEntry, Date today);

}  // namespace lumenar::registrations
