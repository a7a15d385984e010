#pragma once
// The money of an order, as the sales window and the totals pass compute it.
// Percentages are signed: a negative one is a discount, a positive one a
// surcharge (the line's DESCONTO always, the order's DESCONTO when TIPOPR is
// "P"). Amounts are exact decimals rounded half to even: four places while a
// value is being worked, then the column's own places when it is stored.
#include <array>
#include <optional>

#include "platform/base/decimal.h"

namespace lumenar::sales {

inline constexpr int kWorkingPlaces = 4;  // unit prices and values being worked
inline constexpr int kMoneyPlaces = 2;    // money columns

// RoundTo(x, -places): the nearest multiple of 10^-places, halves to even.
Decimal roundTo(const Decimal& x, int places);
// A percentage kept in floating point (CONDPAGTO.JUROS) as a decimal.
Decimal percentOf(double percent);
// x × (1 + percent / 100), exact.
Decimal withPercent(const Decimal& x, const Decimal& percent);

// A line's value from its unit price, its own signed percentage and its
// quantity: price × (1 + percent / 100) × quantity, to four places.
Decimal lineValue(const Decimal& price, const Decimal& percent, const Decimal& quantity);

// The TOTAL a line is stored with whenever its price or quantity is written:
// price × quantity, to the column's two places. The totals pass writes the
// same figure (or, when the order's discount is spread, the discounted one).
Decimal lineTotal(const Decimal& price, const Decimal& quantity);

// What the net value of an order (TOTALLIQ) is made of.
struct NetValueInput {
  Decimal total;                     // TOTAL: the sum of the lines
  std::optional<double> interest;    // JUROS of a condition that shows its interest on the order (DESTACAJUROS "S")
  std::array<Decimal, 6> cascade{};  // DESC1..DESC6: percentages taken one after the other
  bool percent = true;               // TIPOPR "P": DESCONTO is a percentage, else an amount
  Decimal discount;                  // DESCONTO
  Decimal freight;                   // VALORFRETE when DESTACAFRETE is "S", else 0
  Decimal ipi;                       // the IPI amount when the condition shows it (OPPAG09 "S"), else 0
};

// The total with the interest of a condition that shows it on the order, to four places.
Decimal withInterest(const Decimal& total, std::optional<double> interest);

// The cascaded discounts over an amount: R = R + DESCk / 100 × (amount − R), k = 1..6.
Decimal cascadedDiscount(const Decimal& amount, const std::array<Decimal, 6>& cascade);

// TOTALLIQ: the total with the interest shown apart, the order's discount or
// surcharge (percent or amount), the freight shown apart, less the cascaded
// discounts, plus the IPI; to two places.
Decimal netValue(const NetValueInput& in);

}  // namespace lumenar::sales
