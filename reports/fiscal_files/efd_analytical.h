#pragma once
// The analytical record of an invoice (C190): its lines summed per ICMS
// situation, CFOP and ICMS rate. The sums of all groups must give the
// invoice's own totals (value, ICMS base and tax, ST base and tax, IPI): a
// document whose lines and totals disagree is named instead of written.
#include <optional>
#include <string>
#include <vector>

#include "platform/base/decimal.h"

namespace lumenar::reports::fiscal {

// What one line adds to its group. operation: the value the buyer pays for
// the line (goods less discount, plus other expenses, ST and IPI); reduced:
// the part a reduced base leaves untaxed.
struct EfdAnalytical {
  std::string cst, cfop, rate;  // the group's key as written
  Decimal operation, base, icms, stBase, st, reduced, ipi;
};

// The groups of the lines, each in the place its first line has.
std::vector<EfdAnalytical> efdAnalytical(const std::vector<EfdAnalytical>& lines);

// The totals the invoice states (C100).
struct EfdTotals {
  Decimal document, base, icms, stBase, st, ipi;
};

// The first total the groups do not add up to: its field name, the lines'
// sum and the invoice's value ("VL_ICMS: 59,22 nos itens, 60,00 na nota").
std::optional<std::string> efdTotalsDiffer(const std::vector<EfdAnalytical>& groups, const EfdTotals& totals);

}  // namespace lumenar::reports::fiscal
