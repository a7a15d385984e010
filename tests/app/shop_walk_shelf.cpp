// The shelf's keeper (tests/support/books/shelf_book.h): the shelf counted
// when the walk opens the shop, then closed after every step with what the
// step's screens said moved, or, for a road it does not follow yet, with what
// the program wrote.
#include "tests/app/shop_walk_shelf.h"

#include "finance/receivables/formctarec.h"
#include "tests/app/shop_walk_screens.h"

namespace lumenar::app::walk {

BookKeeper shelfKeeper() {
  return {"a prateleira",
          [](WalkWorld& w) {
            w.book.shelfBook.stock = test::storedStock(w.checker);
            w.book.shelfBook.lastSeen = w.book.shelfBook.stock;
          },
          [](WalkWorld& w, Clerk& c) { w.book.shelfBook.close(test::storedStock(w.checker), c.action()); }};
}

}  // namespace lumenar::app::walk

namespace lumenar::app::walk {

Decimal shelfEffect(std::string_view vd, std::string_view movestoque, const Decimal& qtde) {
  if (movestoque == "N") return Decimal();
  if (vd == "V" || vd == "O" || vd == "T" || vd == "B") return -qtde;
  if (vd == "D") return qtde;
  return Decimal();
}

std::map<std::int64_t, Decimal> listedSaleGoods(finance::TFormctarec& r) {
  std::map<std::int64_t, Decimal> goods;
  for (const ListRow& l : rowsOf(r.qitens, {"PRODUTO", "QTDE", "VD", "MOVESTOQUE"}))
    goods[l.number("PRODUTO")] += shelfEffect(l.text("VD"), l.text("MOVESTOQUE"),
                                              db::isNull(l.values.at("QTDE")) ? Decimal() : db::toDecimal(l.values.at("QTDE"), 3));
  return goods;
}

void shelve(Clerk& c, const std::map<std::int64_t, Decimal>& goods, int sign, const std::string& why) {
  for (const auto& [produto, units] : goods)
    if (!units.isZero()) c.book().shelfBook.move(produto, sign < 0 ? -units : units, why);
}

}  // namespace lumenar::app::walk
