/*
 * Obtains the number for a new purchase from the row it inserts; a null CODIGO is read as 0, so
 * one test rejects both.
 */
#include "finance/titles/purchase_number.h"

#include "platform/db/error.h"
#include "platform/db/statement.h"

namespace lumenar::finance {

std::int64_t newPurchaseNumber(db::Transaction& tr) {
  const db::Value code = db::executeReturning(tr, "insert into seqcompra (compra) values (1) returning codigo");
  const std::int64_t number = db::isNull(code) ? 0 : db::toInt64(code);
  if (number <= 0) throw db::DbError("SEQCOMPRA did not give a purchase number");
  return number;
}

}  // namespace lumenar::finance
