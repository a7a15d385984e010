#include "finance/titles/sale_number.h"

#include "platform/db/error.h"
#include "platform/db/statement.h"

namespace lumenar::finance {

std::int64_t newSaleNumber(db::Transaction& tr) {
  const db::Value code = db::executeReturning(tr, "insert into seqvenda (venda) values (1) returning codigo");
  const std::int64_t number = db::isNull(code) ? 0 : db::toInt64(code);
  if (number <= 0) throw db::DbError("SEQVENDA did not give a sale number");
  return number;
}

}  // namespace lumenar::finance
