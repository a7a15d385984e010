#include "core/funcoes/line_stock.h"

#include <array>
#include <map>

#include "platform/db/query.h"
#include "platform/db/statement.h"

namespace lumenar::core {
namespace {

struct LineKind {
  std::string_view vd;
  int stock;  // what one unit does to the stock
  int money;  // what the line's total does to the order's money
};
// In the recount's order; a letter not listed moves neither.
constexpr std::array<LineKind, 6> kKinds{{
    {"V", -1, 1},
    {"T", -1, 0},
    {"B", -1, 0},
    {"O", -1, 1},
    {"D", 1, -1},
    {"M", 0, 1},
}};

const LineKind* kindOf(std::string_view vd) {
  for (const LineKind& k : kKinds)
    if (k.vd == vd) return &k;
  return nullptr;
}

// Products in code order, so two terminals moving the same products meet in
// the same order.
void moveStock(db::Transaction& tr, const std::map<std::int64_t, Decimal>& moves) {
  for (const auto& [produto, by] : moves)
    if (!by.isZero())
      db::execute(tr, "update produtos set estoque=coalesce(estoque, 0)+:vmov where codigo=:vcod",
                  {{"vmov", by.rescaled(3)}, {"vcod", produto}});
}

}  // namespace

Decimal lineStockEffect(std::string_view vd, const Decimal& qtde) {
  const LineKind* k = kindOf(vd);
  return k ? qtde * Decimal::fromInt(k->stock) : Decimal::fromScaled(0, 3);
}

int lineMoneySign(std::string_view vd) {
  const LineKind* k = kindOf(vd);
  return k ? k->money : 0;
}

std::string lineStockEffectSql() {
  // The blanks are as the statement has always had them.
  std::string sql = "case";
  for (const LineKind& k : kKinds) {
    if (k.stock == 0) continue;
    sql += "    when ip.VD = '" + std::string(k.vd) + "' then " + (k.stock < 0 ? "(-1)*ip.QTDE" : "ip.QTDE");
  }
  return sql + "    else 0  end";
}

void moveLineStock(db::Transaction& tr, std::int64_t produto, std::string_view vd, const Decimal& before,
                   const Decimal& after) {
  moveStock(tr, {{produto, lineStockEffect(vd, after) - lineStockEffect(vd, before)}});
}

int setSaleStockLetter(db::Transaction& tr, std::int64_t pedido, bool movesStock) {
  const std::string_view from = movesStock ? "M" : "V", to = movesStock ? "V" : "M";
  std::map<std::int64_t, Decimal> moves;
  {
    db::Query q(tr, "letras");
    q.setSql("select produto, qtde from itenspedido where pedido=:vped and vd=:vvd and produto is not null");
    q.setParam("vped", pedido);
    q.setParam("vvd", std::string(from));
    for (q.open(); !q.eof(); q.next()) {
      const Decimal qtde = q.fieldByName("QTDE").isNull() ? Decimal() : q.fieldByName("QTDE").asDecimal();
      moves[q.fieldByName("PRODUTO").asInt64()] += lineStockEffect(to, qtde) - lineStockEffect(from, qtde);
    }
  }
  const int changed = static_cast<int>(
      db::execute(tr, "update itenspedido set vd=:vto where pedido=:vped and vd=:vfrom",
                  {{"vto", std::string(to)}, {"vped", pedido}, {"vfrom", std::string(from)}}));
  moveStock(tr, moves);
  return changed;
}

}  // namespace lumenar::core
