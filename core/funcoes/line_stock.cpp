#include "core/funcoes/line_stock.h"

#include <array>
#include <map>
#include <vector>

#include "platform/db/query.h"
#include "platform/db/statement.h"

namespace lumenar::core {
namespace {

struct KindRow {
  std::string_view vd;
  LineKind kind;
  int stock;   // what one unit does to the stock when the line moves it
  bool moves;  // whether a line of this letter moves stock at all
  int money;   // what the line's total does to the order's money
};
// In the recount's order; a letter not listed is of no kind and moves nothing.
constexpr std::array<KindRow, 6> kKinds{{
    {"V", LineKind::Sale, -1, true, 1},
    {"T", LineKind::Exchange, -1, true, 0},
    {"B", LineKind::Gift, -1, true, 0},
    {"O", LineKind::Sale, -1, true, 1},
    {"D", LineKind::Return, 1, true, -1},
    {"M", LineKind::Sale, -1, false, 1},
}};

constexpr std::string_view kNoStock = "N";

const KindRow* rowOf(std::string_view vd) {
  for (const KindRow& k : kKinds)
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

LineKind lineKindOf(std::string_view vd) {
  const KindRow* k = rowOf(vd);
  return k ? k->kind : LineKind::None;
}

bool lineMovesStock(std::string_view vd, std::string_view movestoque) {
  const KindRow* k = rowOf(vd);
  return k && k->moves && movestoque != kNoStock;
}

bool lineTakesGoodsOut(std::string_view vd) {
  const KindRow* k = rowOf(vd);
  return k && k->stock < 0;
}

Decimal lineStockEffect(std::string_view vd, std::string_view movestoque, const Decimal& qtde) {
  if (!lineMovesStock(vd, movestoque)) return Decimal::fromScaled(0, 3);
  return qtde * Decimal::fromInt(rowOf(vd)->stock);
}

int lineMoneySign(std::string_view vd) {
  const KindRow* k = rowOf(vd);
  return k ? k->money : 0;
}

std::string lineStockEffectSql() {
  // The blanks are as the statement has always had them.
  std::string sql = "case    when ip.MOVESTOQUE = '" + std::string(kNoStock) + "' then 0";
  for (const KindRow& k : kKinds) {
    if (!k.moves) continue;
    sql += "    when ip.VD = '" + std::string(k.vd) + "' then " + (k.stock < 0 ? "(-1)*ip.QTDE" : "ip.QTDE");
  }
  return sql + "    else 0  end";
}

bool conditionMovesStock(std::string_view movestoque) { return movestoque.empty() || movestoque == "S"; }

PostedKind postedKind(std::string_view itemVd, bool conditionMoves) {
  const bool sale = lineKindOf(itemVd) == LineKind::Sale;
  if (!conditionMoves) return {sale ? "M" : std::string(itemVd), std::string(kNoStock)};
  return {sale ? "V" : std::string(itemVd), "S"};
}

void moveLineStock(db::Transaction& tr, std::int64_t produto, std::string_view vd, std::string_view movestoque,
                   const Decimal& before, const Decimal& after) {
  moveStock(tr, {{produto, lineStockEffect(vd, movestoque, after) - lineStockEffect(vd, movestoque, before)}});
}

namespace {

// What moving a sale's lines under a condition that does (or does not) move
// stock would change: the lines whose letter or term changes, and the stock.
struct LetterPlan {
  struct Change {
    std::int64_t codigo;
    PostedKind to;
  };
  std::vector<Change> changes;
  std::map<std::int64_t, Decimal> moves;
};

LetterPlan planStockLetter(db::Transaction& tr, std::int64_t pedido, bool movesStock) {
  LetterPlan plan;
  db::Query q(tr, "letras");
  q.setSql("select codigo, produto, vd, movestoque, qtde from itenspedido where pedido=:vped order by codigo");
  q.setParam("vped", pedido);
  for (q.open(); !q.eof(); q.next()) {
    const std::string vd = q.fieldByName("VD").asString(), movestoque = q.fieldByName("MOVESTOQUE").asString();
    if (lineKindOf(vd) == LineKind::None) continue;
    const PostedKind to = postedKind(vd, movesStock);
    if (to.vd == vd && lineMovesStock(vd, movestoque) == lineMovesStock(to.vd, to.movestoque)) continue;
    plan.changes.push_back({q.fieldByName("CODIGO").asInt64(), to});
    if (q.fieldByName("PRODUTO").isNull()) continue;
    const Decimal qtde = q.fieldByName("QTDE").isNull() ? Decimal() : q.fieldByName("QTDE").asDecimal();
    plan.moves[q.fieldByName("PRODUTO").asInt64()] +=
        lineStockEffect(to.vd, to.movestoque, qtde) - lineStockEffect(vd, movestoque, qtde);
  }
  return plan;
}

}  // namespace

int stockLetterChanges(db::Transaction& tr, std::int64_t pedido, bool movesStock) {
  return static_cast<int>(planStockLetter(tr, pedido, movesStock).changes.size());
}

int setSaleStockLetter(db::Transaction& tr, std::int64_t pedido, bool movesStock) {
  const LetterPlan plan = planStockLetter(tr, pedido, movesStock);
  for (const LetterPlan::Change& c : plan.changes)
    db::execute(tr, "update itenspedido set vd=:vto, movestoque=:vmov where codigo=:vcod",
                {{"vto", c.to.vd}, {"vmov", c.to.movestoque}, {"vcod", c.codigo}});
  moveStock(tr, plan.moves);
  return static_cast<int>(plan.changes.size());
}

}  // namespace lumenar::core
