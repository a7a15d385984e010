/*
 * One statement text, built from the line terms, serves every count here. Its callers either run
 * it as it stands for one product or edit its head and its product filter to cover a list or the
 * whole table. Those edits look for exact pieces of the text, so its opening " select " and its
 * closing where clause must change together with them.
 */
#include "core/funcoes/stock_balance_preview.h"

#include <string>

#include "core/funcoes/line_stock.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"

namespace lumenar::core {
namespace {

// What one purchase line adds to its product's stock; a sale line's term is
// line_stock.h's, the one table every road moving stock by a line follows.
constexpr std::string_view kPurchaseLineEffect = "case         when ic.VD = 'C' then ic.QTDE else 0 end";

// By sale date and purchase date.
const std::string& bySaleDate() {
  // Built on the first call and kept, so the views handed out stay valid. Each sum has its own
  // coalesce because a sum over no lines is null and would make the whole balance null: sales of 3
  // and purchases of 10 give -3 + 10 = 7, and without sales 0 + 10.
  static const std::string text =
      " select coalesce( (select SUM(" + lineStockEffectSql() +
      ")   from ITENSPEDIDO ip   where ip.PRODUTO = p.CODIGO   and (ip.EMPRESA = "
      ":vemp or :vemp = 0)   and (coalesce (ip.nota,0)+coalesce (ip.cupom,0) > 0 or :vnota = 0)  and "
      "ip.datavenda<=:vdta     ), 0)  +   coalesce( (select SUM(" +
      std::string(kPurchaseLineEffect) +
      ")      from  ITENSCOMPRA ic  where ic.PRODUTO = p.CODIGO    and (ic.EMPRESA = :vemp or :vemp "
      "= 0)    and (coalesce (ic.nota,0) > 0 or :vnota = 0)   and ic.datacompra<=:vdta                ), 0)    "
      "          QTESTOQUE              from produtos p   where p.codigo=:vpro ";
  return text;
}

}  // namespace

std::string_view stockBalanceStatement() { return bySaleDate(); }

std::string_view saleLineStockEffect() {
  static const std::string text = lineStockEffectSql();
  return text;
}
std::string_view purchaseLineStockEffect() { return kPurchaseLineEffect; }

// The head is replaced by length at position 0, without a search, so the text must begin with
// exactly kHead.
std::string productsBalanceStatement(std::string_view keyList) {
  constexpr std::string_view kHead = " select ", kOne = "where p.codigo=:vpro ";
  std::string text(bySaleDate());
  text.replace(text.find(kOne), kOne.size(), "where p.codigo in " + std::string(keyList));
  return text.replace(0, kHead.size(), " select p.codigo, ");
}

std::vector<StockDrift> stockDrifts(db::Transaction& tr, Date upTo) {
  constexpr std::string_view kHead = " select ", kOne = "where p.codigo=:vpro ";
  std::string every(bySaleDate());
  // Dropping the filter gives a row per product and removes vpro, which is why it is not set
  // below.
  every.replace(every.find(kOne), kOne.size(), "");
  every.replace(0, kHead.size(), " select p.codigo, coalesce(p.estoque, 0) armazenado, ");
  db::Query q(tr, "estoque_recontado");
  q.setSql("select codigo, armazenado, qtestoque from (" + every + ") where armazenado <> qtestoque order by codigo");
  q.setParam("vemp", std::int64_t{0});
  q.setParam("vnota", std::int64_t{0});
  q.setParam("vdta", upTo);
  std::vector<StockDrift> out;
  for (q.open(); !q.eof(); q.next())
    out.push_back({q.fieldByName("CODIGO").asInt64(), q.fieldByName("ARMAZENADO").asDecimal(),
                   q.fieldByName("QTESTOQUE").asDecimal()});
  return out;
}

Decimal stockBalance(db::Transaction& tr, int invoicedOnly, int company, std::int64_t product, Date upTo) {
  const db::Value balance = db::selectValue(
      tr, bySaleDate(),
      {{"vemp", std::int64_t{company}}, {"vpro", product}, {"vnota", std::int64_t{invoicedOnly}}, {"vdta", upTo}});
  return db::toDecimal(balance, 3);
}

}  // namespace lumenar::core
