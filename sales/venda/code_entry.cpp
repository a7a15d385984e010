/*
 * Turns scanned or typed code text into a kind of label, a quantity with its price, a match with a
 * product, or a table price. labelKind picks the layout and readScaleLabel cuts the figures out of
 * it; the other two work alone. The functions keep no state.
 */
#include "sales/venda/code_entry.h"

#include "platform/base/integer_text.h"
#include "sales/totals/order_money.h"

namespace lumenar::sales {
namespace {

constexpr std::size_t kLabelLength = 13;

// The number made of code characters [from, from + whole) as the whole part
// and the next `places` characters as the decimals.
Decimal labelNumber(std::string_view code, std::size_t from, std::size_t whole, std::size_t places) {
  // substr throws when `from` lies past the end, so callers check the 13 characters first. Text
  // that does not parse becomes 0, which the callers turn into no label.
  const std::string text = std::string(code.substr(from, whole)) + "," + std::string(code.substr(from + whole, places));
  return Decimal::parse(text).value_or(Decimal());
}

}  // namespace

LabelKind labelKind(std::string_view code, std::string_view ctr11, std::string_view ctr12) {
  if (code.size() < kLabelLength) return LabelKind::None;
  if (ctr11 == "S") return LabelKind::Value;
  if (ctr12 == "S") return LabelKind::Weight;
  return LabelKind::None;
}

std::optional<ScaleLabel> readScaleLabel(std::string_view code, LabelKind kind, const Decimal& valor1) {
  if (kind == LabelKind::None || code.size() < kLabelLength || valor1 <= Decimal()) return std::nullopt;
  if (kind == LabelKind::Weight) {
    const Decimal weight = labelNumber(code, 7, 2, 3);
    if (weight.isZero()) return std::nullopt;
    return ScaleLabel{weight, valor1};
  }
  const Decimal value = labelNumber(code, 7, 3, 2);
  // With value 10,00 and VALOR1 3,00 the quantity is 3,333; the price is then worked back from
  // that rounded quantity.
  const Decimal quantity = value.divide(valor1, 3);
  if (quantity.isZero()) return std::nullopt;
  return ScaleLabel{quantity, value.divide(quantity, kMoneyPlaces)};
}

bool codeNamesProduct(std::string_view code, const ProductCodes& product) {
  for (const std::string& barcode : product.codbarra)
    if (barcode == code) return true;
  if (product.codfabrica == code) return true;
  if (code.size() <= 5 && readDigits(code) == product.codigo) return true;
  return code.size() >= 7 && product.codbarra[0] == code.substr(0, 7);
}

std::optional<Decimal> tablePrice(std::string_view listed, const std::array<Decimal, 6>& valor, const Decimal& unit1) {
  if (listed.empty() || listed == "0" || listed == "1") return unit1;
  // '2' gives index 1, VALOR2; table 1 was answered above with unit1.
  if (listed.size() == 1 && listed[0] >= '2' && listed[0] <= '6') return valor[listed[0] - '1'];
  return std::nullopt;
}

}  // namespace lumenar::sales
