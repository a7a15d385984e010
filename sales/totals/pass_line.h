#pragma once
// What the totals pass computes for one line of an order, from the line and
// its product as read before the pass changes anything. The order's discount
// D is a signed percentage; "spread" is the user's answer to putting it into
// the unit prices.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/decimal.h"

namespace lumenar::sales {

struct PassLine {
  Decimal qtde;        // q
  Decimal unitario;    // u
  Decimal desconto;    // d, the line's own signed percentage
  std::string vd;      // the line's operation letter
  Decimal custo;       // c, the product's cost
  Decimal margemmini;  // the product's minimum margin percentage
  std::string ctr5;    // the product's stock-control letter
  int decimais = 0;    // decimal places the product's quantity may carry
};

// The line as re-priced: TOTAL rounded to the cent from quantity and price
// (with D when spread, never with d), and the unit price that total gives
// back, to four places. A line of quantity 0 keeps its price and totals 0.
struct Repriced {
  Decimal total;
  Decimal unitario;
};
Repriced repriceLine(const PassLine& line, const Decimal& orderDiscount, bool spread);

// The line's value in the order's sums: the total written on the line, with
// d, to four places. The sums take the cents the lines carry, so the order is
// worth what its lines add up to, and a second pass over lines the first one
// re-priced finds the same total.
Decimal passLineValue(const Repriced& priced, const Decimal& lineDiscount);

// QT2: the price's margin over the cost in percent, (u / c - 1) x 100, taken
// against a cost of 1 when the product has none; three places.
Decimal lineMargin(const PassLine& line);

// Significant decimal places of a quantity (0.250 has 2).
int quantityDecimals(const Decimal& q);

// QT1, by the first rule that applies: 1 below the minimum margin, 2 short of
// stock, nothing (the flag stays as it was) for a quantity with more decimals
// than the product allows, else 0. balance gives the product's stock and is
// asked only when a stock rule needs it.
std::optional<int> lineFlag(const PassLine& line, std::string_view headerVo, const std::function<Decimal()>& balance);

}  // namespace lumenar::sales
