#pragma once
// Numbers as the products window writes them into texts the user reads and
// the item dialog parses back: "12", "1,5", "0,333" (no grouping, no
// trailing zeros, a comma before the decimals).
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/decimal.h"

namespace lumenar::registrations {

std::string shortDecimal(const Decimal& value);

// A quantity typed by the user ("1,5", "2.25", "10"), at the three places of
// the quantity columns (ties to even); nothing for a text that is not a number.
std::optional<Decimal> typedQuantity(std::string_view text);

}  // namespace lumenar::registrations
