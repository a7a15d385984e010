#pragma once
// The instalment values VL01..VL25 of an order, from its net value: the last
// step of the totals pass. The share is the net value less the freight shown
// apart, divided by the condition's number of instalments and rounded to the
// cent; a slot without a due date gets nothing, and the first instalment
// carries the freight and the rounding remainder whatever its date.
#include <array>
#include <string>

#include "platform/base/decimal.h"

namespace lumenar::sales {

inline constexpr int kInstalmentSlots = 25;

// The header column of slot n (1..25): instalmentColumn("VC", 3) is "VC03".
std::string instalmentColumn(const char* prefix, int n);

// totalliq: TOTALLIQ; freight: VALORFRETE when DESTACAFRETE is "S", else 0;
// parcelas: the condition's PARCELAS (below 1: no share, VL01 takes it all);
// dated[n]: slot n+1 holds a due date.
std::array<Decimal, kInstalmentSlots> splitInstalments(const Decimal& totalliq, const Decimal& freight, int parcelas,
                                                       const std::array<bool, kInstalmentSlots>& dated);

}  // namespace lumenar::sales
