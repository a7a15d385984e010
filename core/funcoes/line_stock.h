#pragma once
// The one table of sale-line kinds (ITENSPEDIDO.VD) and what each does to its
// product's stock and to its order's money, and the one routine by which a
// change of a line after its sale reaches PRODUTOS.ESTOQUE.
//
// A line's kind (sale, return, exchange, gift) is apart from whether it moves
// stock: a line posted under a payment condition that does not move stock
// keeps its kind and carries MOVESTOQUE 'N' ('M', a sale that moves no
// stock, is the letter such a sale has always had and the reports read).
// When a line moves stock, a sale, an exchange and a gift take the quantity
// out (the goods leave the shop) and a return brings it back; any other
// letter (suppressed, invoice-only lines) leaves it.
//
// Posting, the cash desk's items, the receivables' edits, the order
// cancellation and the recount (stock_balance_preview.h builds its statement
// from the same table) all read it: a line posted, edited, deleted or
// cancelled moves the stored stock by exactly what its term in the recount
// changes, so the stored stock and the recount never drift apart; the
// update is relative, safe beside other terminals selling the same product.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/decimal.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::core {

enum class LineKind { Sale, Return, Exchange, Gift, None };

// The kind of a line of that letter ("O", a quote line posted before quote
// letters became "V", is a sale; "S", "C", "N" and anything else are none).
LineKind lineKindOf(std::string_view vd);

// Whether the line moves its product's stock: its letter does ("M" never
// does) and its MOVESTOQUE is not 'N'.
bool lineMovesStock(std::string_view vd, std::string_view movestoque);

// Whether the line's goods leave the shop by its kind (a sale, an exchange,
// a gift), whether or not it moves the stored stock: what a delivery loads.
bool lineTakesGoodsOut(std::string_view vd);

// The line's term in the recount: negative takes stock out.
Decimal lineStockEffect(std::string_view vd, std::string_view movestoque, const Decimal& qtde);

// The sign the line's TOTAL carries in its order's money: sales (moving
// stock or not) add, returns subtract, exchanges and gifts carry none.
int lineMoneySign(std::string_view vd);

// The recount's CASE term over ITENSPEDIDO aliased ip.
std::string lineStockEffectSql();

// A payment condition moves stock when its MOVESTOQUE is empty or 'S'.
bool conditionMovesStock(std::string_view movestoque);

// How a quote line of letter itemVd is posted under a condition: a quote
// line ("O") becomes a sale ("V"); under a condition that does not move
// stock every line carries MOVESTOQUE 'N' and a sale takes the letter "M".
struct PostedKind {
  std::string vd;
  std::string movestoque;  // "S" or "N"
};
PostedKind postedKind(std::string_view itemVd, bool conditionMoves);

// A line of kind vd/movestoque changes from quantity `before` to `after` (a
// new line from 0, a deleted one to 0): the product's stock follows.
void moveLineStock(db::Transaction& tr, std::int64_t produto, std::string_view vd, std::string_view movestoque,
                   const Decimal& before, const Decimal& after);

// The lines of a whole sale go under a payment condition that does (or does
// not) move stock: sales become "V" (or "M"), every line's MOVESTOQUE
// follows, returns stay returns, exchanges and gifts keep their letter, and
// the stock follows each line whose term changed. Gives the lines changed.
int setSaleStockLetter(db::Transaction& tr, std::int64_t pedido, bool movesStock);
// The lines setSaleStockLetter would change, changing nothing.
int stockLetterChanges(db::Transaction& tr, std::int64_t pedido, bool movesStock);

}  // namespace lumenar::core
