#pragma once
// What the walk's actions tell the shelf (tests/support/books/shelf_book.h):
// a sale line's goods by the walk's own reading of its kind, and a sale's
// lines as the receivables' "Exibir Itens do pedido" lists them.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/base/decimal.h"
#include "tests/app/shop_walk_engine.h"

namespace lumenar::finance {
class TFormctarec;
}

namespace lumenar::app::walk {

// What a sale line does to the shelf, as the shop reads its kind: a sale
// ('V', a quote line 'O'), an exchange ('T') and a gift ('B') take its
// goods out, a return ('D') brings them back; a sale that moves no stock
// ('M') and a line under a condition that moves none (MOVESTOQUE 'N') leave
// the shelf; any other letter too.
Decimal shelfEffect(std::string_view vd, std::string_view movestoque, const Decimal& qtde);

// The goods of the sale the receivables window's "Exibir Itens do pedido"
// lists (the page shown): product -> what its lines took from the shelf.
std::map<std::int64_t, Decimal> listedSaleGoods(finance::TFormctarec& r);

// The shop's payment conditions that move no stock, as shops have them
// beside the demo's (every one of which moves it): a sale on consignment, a
// sale delivered later, a purchase on consignment. Written into the walk's
// database before the program starts.
void conditionsWithoutStock(db::Transaction& tr);

// The shelf takes back (sign -1) or out (+1) the goods of a map.
void shelve(Clerk& c, const std::map<std::int64_t, Decimal>& goods, int sign, const std::string& why);

}  // namespace lumenar::app::walk
