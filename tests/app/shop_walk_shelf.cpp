// The shelf's keeper (tests/support/books/shelf_book.h): the shelf counted
// when the walk opens the shop, then closed after every step with what the
// step's screens said moved, or, for a road it does not follow yet, with what
// the program wrote.
#include "tests/app/shop_walk_shelf.h"

#include "core/data/demo_rows.h"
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

void conditionsWithoutStock(db::Transaction& tr) {
  // Each a copy of a demo condition of its kind, its name and MOVESTOQUE changed.
  const std::pair<const char*, const char*> copies[] = {{"Venda à vista", "Consignado"},
                                                        {"Venda 30 dias", "Venda para entrega futura"},
                                                        {"Compra 30/60/90 dias", "Compra em consignação"}};
  for (const auto& [from, name] : copies) {
    db::Query q(tr, "condicao");
    q.setSql("select first 1 * from condpagto where nome starting with :n order by codigo");
    q.setParam("n", std::string(from));
    q.open();
    if (q.isEmpty()) continue;
    core::demo::Row row;
    for (const auto& f : q.fields())
      if (f->fieldName() != "CODIGO") row.emplace_back(f->fieldName(), f->value());
    q.close();
    core::demo::set(row, "NOME", std::string(name));
    core::demo::set(row, "MOVESTOQUE", std::string("N"));
    core::demo::insertNew(tr, "CONDPAGTO", row);
  }
}

void shelve(Clerk& c, const std::map<std::int64_t, Decimal>& goods, int sign, const std::string& why) {
  for (const auto& [produto, units] : goods)
    if (!units.isZero()) c.book().shelfBook.move(produto, sign < 0 ? -units : units, why);
}

}  // namespace lumenar::app::walk
