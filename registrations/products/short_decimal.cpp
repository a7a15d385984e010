/*
 * Writes decimals as short Brazilian text and reads typed quantities back at three places.
 */
#include "registrations/products/short_decimal.h"

namespace lumenar::registrations {

std::string shortDecimal(const Decimal& value) {
  std::string text = value.formatBr(value.scale(), false);
  // Without a comma the trailing zeros are whole digits: "100" must not become "1".
  if (text.find(',') == std::string::npos) return text;
  while (text.back() == '0') text.pop_back();
  if (text.back() == ',') text.pop_back();
  return text == "-0" ? "0" : text;
}

std::optional<Decimal> typedQuantity(std::string_view text) {
  const std::optional<Decimal> d = Decimal::parse(text);
  if (!d) return std::nullopt;
  return d->rescaled(3);
}

}  // namespace lumenar::registrations
