#pragma once
// What goes on the draft invoice, line by line: the terminal's marked sale
// lines, of which the invoice changes only the working copies (QTDE2,
// UNITARIO2, TOTAL2). A line dropped loses its mark; a line added on the
// invoice is a new sale line of the first receivable's order, whose own
// quantity, price and total come from its first confirmed edit. Each change
// is one unit, committed at once.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/decimal.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::invoices {

// The condition the desk's combo "comitens" (by index: all, deliveries,
// final deliveries, no returns, taken, orders) adds on the lines, aliased "i".
const char* lineFilter(int index);

// Drops the line (or, without one, every line of positive quantity) from the
// terminal's invoice.
void dropLines(db::Transaction& tr, int terminal, std::optional<std::int64_t> line);

// Adds the product on the invoice as a line of the first receivable's order;
// false when the terminal has no receivable marked.
bool addLine(db::Transaction& tr, int terminal, std::int64_t product);

// The line editor's boxes, read; a box that is not a number gives the message
// naming it.
struct LineValues {
  Decimal qtde2, unitario2;
};
struct ParsedLine {
  std::optional<LineValues> values;
  std::string refusal;
};
ParsedLine parseLine(const std::string& qtde2, const std::string& unitario2);

enum class LineOutcome { Saved, Capped, Gone };
// Writes the edited copies (TOTAL2 = QTDE2 x UNITARIO2 at four places, half
// to even to its column): an order line's quantity is capped at the order's
// (Capped); a line added on the invoice takes them as its own too. Gone when
// the line left the terminal's invoice meanwhile.
LineOutcome saveLine(db::Transaction& tr, int terminal, std::int64_t line, const LineValues& values);

// Restores every copy of the terminal's lines from the order's values.
void restorePrices(db::Transaction& tr, int terminal);

inline constexpr const char* kLineGone = "Este item saiu da nota em outro terminal: confira os itens.";
inline constexpr const char* kQuantityCapped = "Qtde não pode ser maior que a do pedido";

}  // namespace lumenar::invoices
