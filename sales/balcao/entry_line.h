#pragma once
// The counter's code entry line: a barcode or product code, optionally after
// a quantity and an asterisk ("3*12", "2,5*7891000001010").
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/decimal.h"

namespace lumenar::sales {

struct EntryLine {
  Decimal quantity = Decimal::fromInt(1);
  std::string code;  // at most 20 characters, trimmed, after an asterisk
};

// Nothing when the part before the asterisk is not a number above 0: no line
// of a negative or empty quantity can slip past the discount rules.
std::optional<EntryLine> readEntryLine(std::string_view text);

// What a box holding no number says, as a failed conversion would.
std::string notANumber(std::string_view text);

}  // namespace lumenar::sales
