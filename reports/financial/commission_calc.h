#pragma once
// The commission of a sold item by its product's price-level table: the level
// the unit price reached gives the level's percent, the seller's own percent
// is added, and the line commission is that rate of the line total. A return
// line ('D') counts against the totals it would have added to.
#include <array>

#include "platform/base/decimal.h"

namespace lumenar::reports::financial {

struct CommissionLine {
  Decimal unitario;
  std::array<Decimal, 6> valor;     // the product's price levels VALOR1..VALOR6
  std::array<Decimal, 6> comissao;  // the percent of each level COMISSAO1..COMISSAO6
  Decimal comvendedor;              // the seller's own percent
  Decimal total;                    // the line total
  bool devolucao = false;           // VD 'D'
};

struct LineCommission {
  Decimal rate;        // the chosen level's percent
  Decimal commission;  // signed: negative for a return
  Decimal value;       // the line total, signed the same way
};

// ascending: CONFIGURA.O044 'S', the levels are stored from the cheapest up.
LineCommission calccomissao(const CommissionLine& line, bool ascending);

}  // namespace lumenar::reports::financial
