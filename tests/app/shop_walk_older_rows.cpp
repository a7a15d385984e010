// Rows an older shop's database holds besides the demo's, put there before
// the walk starts (shop_walk_titles.h): what the walk's choices lean on.
#include "platform/base/datetime.h"
#include "platform/db/statement.h"
#include "tests/app/shop_walk_titles.h"

namespace lumenar::app::walk {

void olderShopRows(db::Transaction& tr) {
  // Titles copied with the first client's first title's terms (condition,
  // portfolio, company), of no sale, in the first client's name.
  const auto title = [&](std::int64_t seller, const char* percent, const char* letter, const char* baixa,
                         const Decimal& valor, int dueIn) {
    db::execute(tr,
                std::string("insert into contarec (codcli, vendedor, comissao, quitacomissao, baixa, valor, emissao, "
                            "vencto, condpagto, cartbanco, bancocart, empresa, pedido, parcela, confirmaentrega) select "
                            "first 1 codcli, :s, ") +
                    percent + ", :q, " + baixa +
                    ", :v, :e, :d, condpagto, cartbanco, bancocart, empresa, 0, '01/01', 'S' from contarec where "
                    "codcli=4 order by codigo",
                {{"s", seller}, {"q", std::string(letter)}, {"v", valor}, {"e", addDays(today(), -20)},
                 {"d", addDays(today(), dueIn)}});
  };
  // Settlement dates an older version wrote for "not settled": 30/12/1899
  // (an empty date read back) and 01/01/1900. Both titles are open.
  title(2, "3", "P", "'1899-12-30'", Decimal::fromInt(100), 10);
  title(2, "3", "P", "'1900-01-01'", Decimal::fromInt(100), -5);
  // One client's commission paid to two sellers, on titles still open.
  title(4, "5", "Q", "null", Decimal::fromInt(100), 15);
  title(5, "2", "Q", "null", Decimal::fromInt(100), 25);
}

}  // namespace lumenar::app::walk
