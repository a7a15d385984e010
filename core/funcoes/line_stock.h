#pragma once
// What a confirmed sale line (ITENSPEDIDO) does to its product's stock and to
// its order's money, by the line's kind (VD), and the one routine by which a
// change of a line after its sale reaches PRODUTOS.ESTOQUE.
//
// The stock term is the recount's own (stock_balance_preview.h builds its
// statement from the same table): sales, exchanges, gifts and quotes take the
// quantity out, returns bring it back, lines that move no stock ("M") and any
// other letter leave it. A line edited or deleted moves the stored stock by
// exactly what its term in the recount changes, so the stored stock and the
// recount never drift apart on these roads; the update is relative, safe
// beside other terminals selling the same product.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/decimal.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::core {

// The line's term in the recount: negative takes stock out.
Decimal lineStockEffect(std::string_view vd, const Decimal& qtde);

// The sign the line's TOTAL carries in its order's money: sales (moving
// stock or not) add, returns subtract, exchanges and gifts carry none.
int lineMoneySign(std::string_view vd);

// The recount's CASE term over ITENSPEDIDO aliased ip.
std::string lineStockEffectSql();

// A line of kind vd changes from quantity `before` to `after` (a new line
// from 0, a deleted one to 0): the product's stock follows.
void moveLineStock(db::Transaction& tr, std::int64_t produto, std::string_view vd, const Decimal& before,
                   const Decimal& after);

// The stock letter of a whole sale under a payment condition that does (or
// does not) move stock: its sale lines become "V" (or "M") and the stock
// follows each line that changed; returns stay returns and exchanges and
// gifts keep their letter. Gives the lines whose letter changed.
int setSaleStockLetter(db::Transaction& tr, std::int64_t pedido, bool movesStock);

}  // namespace lumenar::core
