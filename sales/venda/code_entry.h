#pragma once
// How code entry reads a code typed or scanned into the order: the scale
// labels of 13 characters (the first 7 the product's CODBARRA1, characters
// 8 to 12 a value or a weight), the check that the product found is the one
// the code names, and the line's price on the order's table.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/decimal.h"

namespace lumenar::sales {

// What a product sold by scale reads from its label: the total value of the
// weighed goods (CTR11 "S") or their weight (CTR12 "S"); value wins.
enum class LabelKind { None, Value, Weight };
LabelKind labelKind(std::string_view code, std::string_view ctr11, std::string_view ctr12);

struct ScaleLabel {
  Decimal quantity;  // to three places
  Decimal unit1;     // the price on table 1: the value over the quantity, or VALOR1
};
// Value labels: V = characters 8-10 "," 11-12, quantity V / VALOR1 to three
// places. Weight labels: the quantity is characters 8-9 "," 10-12. Nothing
// for a label worth nothing, a product without a table-1 price, or a
// quantity that rounds to 0.
std::optional<ScaleLabel> readScaleLabel(std::string_view code, LabelKind kind, const Decimal& valor1);

// The codes a product can be found by.
struct ProductCodes {
  std::int64_t codigo = 0;
  std::array<std::string, 4> codbarra;  // CODBARRA1..CODBARRA4
  std::string codfabrica;
};
// A product found for a code is taken only when the code names it: one of
// its barcodes or its factory code is the code, its CODIGO is the code of at
// most 5 characters, or its CODBARRA1 is the code's first 7 characters.
bool codeNamesProduct(std::string_view code, const ProductCodes& product);

// The price of a line on the table the order's list shows: "1", "" and "0"
// table 1 (the label's price for a value label), "2".."6" VALOR2..VALOR6;
// nothing for any other text.
std::optional<Decimal> tablePrice(std::string_view listed, const std::array<Decimal, 6>& valor, const Decimal& unit1);

}  // namespace lumenar::sales
