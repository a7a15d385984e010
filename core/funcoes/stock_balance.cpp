// A product's stock is never kept by adding and subtracting: it is recounted
// from its movements (sale lines out, returns and purchases in) and the count
// is written over PRODUTOS.ESTOQUE. The write is left to the caller's next
// commit; two terminals recounting at once write what each one sees.
#include <algorithm>
#include <set>
#include <string>
#include <string_view>

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/funcoes/stock_balance_preview.h"
#include "platform/db/error.h"
#include "platform/db/key_list.h"
#include "platform/db/sql_text.h"

namespace lumenar::core {

namespace {

// Only the first occurrence is replaced, and it must be there: when find gives npos, replace
// throws std::out_of_range.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

// Sale lines by delivery date; purchase lines by delivery date, or always when it is empty.
std::string byDeliveryDate(std::string_view saleCondition) {
  // The searched texts must match stockBalanceStatement letter for letter, so a change of spacing
  // there has to be repeated here. The sale condition lands inside a chain of "and" terms; one
  // with an "or" would need its own parentheses, as the purchase one has. A sale line with an
  // empty delivery date fails the comparison and is not counted.
  return replaced(replaced(std::string(stockBalanceStatement()), "ip.datavenda<=:vdta", saleCondition),
                  "ic.datacompra<=:vdta", "((ic.dtentrega<=:vdta) or (ic.dtentrega is null))");
}

}  // namespace

// Runs on the shared qsaldo, replacing its text and result, so the figure is read before anything
// else can reopen it. Each statement passed in must name all four parameters and give a QTESTOQUE
// column.
Decimal Tfrmfuncoes::balance(const std::string& statement, int invoicedOnly, int company, std::int64_t product,
                             Date upTo) {
  qsaldo.close();
  qsaldo.setSql(statement);
  qsaldo.paramByName("vemp").setAsInteger(company);
  qsaldo.paramByName("vpro").setAsInteger(product);
  qsaldo.paramByName("vnota").setAsInteger(invoicedOnly);
  qsaldo.paramByName("vdta").setAsDate(upTo);
  qsaldo.open();
  return qsaldo.fieldByName("QTESTOQUE").asDecimal();
}

// A database error ends here, which lets RecalcProductsStock go on to the next product; exceptions
// of other types still reach the caller.
void Tfrmfuncoes::writeStock(std::int64_t product, const Decimal& counted) {
  try {
    sele.close();
    sele.sql().setText("update produtos set estoque=:vest where codigo=:vcod");
    sele.paramByName("vest").setAsDecimal(counted);
    sele.paramByName("vcod").setAsInteger(product);
    sele.execQuery();
  } catch (const db::DbError&) {
    // The balance stands even when the product row is locked by another terminal.
  }
}

// Gives the counted figure even when the write failed, so the result can differ from what
// PRODUTOS.ESTOQUE holds.
Decimal Tfrmfuncoes::recalcStock(const std::string& statement, int invoicedOnly, int company, std::int64_t product,
                                 Date upTo) {
  const Decimal counted = balance(statement, invoicedOnly, company, product, upTo);
  writeStock(product, counted);
  return counted;
}

std::map<std::int64_t, Decimal> Tfrmfuncoes::RecalcProductsStock(int invoicedOnly, int company,
                                                                 std::span<const std::int64_t> products, Date upTo) {
  // The set drops duplicates and the vector gives the positions the batches need. With 5 distinct
  // codes and a limit of 2 per statement, the batches hold 2, 2 and 1; an empty list runs no
  // statement and gives an empty map.
  const std::set<std::int64_t> distinct(products.begin(), products.end());
  const std::vector<std::int64_t> keys(distinct.begin(), distinct.end());
  std::map<std::int64_t, Decimal> counted;
  for (std::size_t first = 0; first < keys.size(); first += db::kKeysPerStatement) {
    const std::size_t count = std::min(db::kKeysPerStatement, keys.size() - first);
    db::Query q(session.conexao.IB_TVKTAB, "saldos");
    q.setSql(productsBalanceStatement(db::keyListParams(count)));
    q.paramByName("vemp").setAsInteger(company);
    q.paramByName("vnota").setAsInteger(invoicedOnly);
    q.paramByName("vdta").setAsDate(upTo);
    // Parameter names start again at vkey0 in each batch while first + i goes on through the whole
    // list: in a second batch starting at 2, vkey0 takes keys[2].
    for (std::size_t i = 0; i < count; ++i) q.paramByName("vkey" + std::to_string(i)).setAsInteger(keys[first + i]);
    for (q.open(); !q.eof(); q.next())
      counted[q.fieldByName("CODIGO").asInt64()] = q.fieldByName("QTESTOQUE").asDecimal();
  }
  // Writing starts once every batch is read, and follows the map's code order, so terminals
  // recounting the same products reach the rows in the same order. A code without a PRODUTOS row
  // gave no balance, so it is neither written nor returned.
  for (const auto& [product, balance] : counted) writeStock(product, balance);
  return counted;
}

Decimal Tfrmfuncoes::StockBalance(int invoicedOnly, int company, std::int64_t product, Date upTo) {
  return balance(std::string(stockBalanceStatement()), invoicedOnly, company, product, upTo);
}

Decimal Tfrmfuncoes::RecalcProductStock(int invoicedOnly, int company, std::int64_t product, Date upTo) {
  return recalcStock(std::string(stockBalanceStatement()), invoicedOnly, company, product, upTo);
}

Decimal Tfrmfuncoes::RecalcStockByDeliveryDate(int invoicedOnly, int company, std::int64_t product, Date upTo) {
  return recalcStock(byDeliveryDate("ip.dtentrega<=:vdta"), invoicedOnly, company, product, upTo);
}

Decimal Tfrmfuncoes::StockBalanceByDeliveryDate(int invoicedOnly, int company, std::int64_t product, Date upTo) {
  return balance(byDeliveryDate("ip.dtentrega<=:vdta"), invoicedOnly, company, product, upTo);
}

// The status narrows the sale lines only; purchase lines count as in the other delivery-date
// balances.
Decimal Tfrmfuncoes::RecalcStockDeliveredOnly(int invoicedOnly, int company, std::int64_t product, Date upTo) {
  return recalcStock(byDeliveryDate("ip.dtentrega<=:vdta and ip.statusstr=" + db::quote("OK-Entregue")), invoicedOnly,
                     company, product, upTo);
}

}  // namespace lumenar::core
