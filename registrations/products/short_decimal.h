#pragma once
// Numbers as the products window writes them into texts the user reads and
// the item dialog parses back: "12", "1,5", "0,333" (no grouping, no
// trailing zeros, a comma before the decimals).
#include <string>

#include "platform/base/decimal.h"

namespace lumenar::registrations {

std::string shortDecimal(const Decimal& value);

}  // namespace lumenar::registrations
