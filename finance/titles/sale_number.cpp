/*
 * Gives a sale its order number by inserting a row in SEQVENDA, and can write that row again for a
 * number already drawn. Nothing commits here, so the row stands or falls with the caller's
 * transaction.
 */
#include "finance/titles/sale_number.h"

#include "platform/db/error.h"
#include "platform/db/statement.h"

namespace lumenar::finance {

namespace {

std::int64_t drawNumber(db::Transaction& tr) {
  const db::Value code = db::executeReturning(tr, "insert into seqvenda (venda) values (1) returning codigo");
  const std::int64_t number = db::isNull(code) ? 0 : db::toInt64(code);
  if (number <= 0) throw db::DbError("SEQVENDA did not give a sale number");
  return number;
}

}  // namespace

std::int64_t newSaleNumber(db::Transaction& tr) {
  const std::int64_t number = drawNumber(tr);
  // Number 1 is the stock adjustments' order: a sale never takes it.
  return number == kStockAdjustmentOrder ? drawNumber(tr) : number;
}

void retakeSaleNumber(db::Transaction& tr, std::int64_t number) {
  // CODIGO is supplied here, not read back as in drawNumber.
  db::execute(tr, "insert into seqvenda (codigo, venda) values (:vcod, 1)", {{"vcod", number}});
}

}  // namespace lumenar::finance
