/*
 * Writes one cash book row in two steps on the caller's transaction: the entry goes in first, and
 * the code it receives then addresses the update.
 */
#include "finance/titles/cash_log.h"

#include "platform/base/codepage.h"
#include "platform/db/statement.h"

namespace lumenar::finance {

std::int64_t insertCashLog(db::Transaction& tr, const CashEntry& entry, std::string_view obs,
                           std::optional<std::int64_t> motivo) {
  const std::int64_t codigo = insertCashEntry(tr, entry);
  // A missing motive is stored as null.
  db::execute(tr, "update caixa set obs=:vobs, motivo=:vmot where codigo=:vcod",
              {{"vobs", utf8Substr(obs, 0, 200)},
               {"vmot", motivo ? db::Value{*motivo} : db::Value{}},
               {"vcod", codigo}});
  return codigo;
}

}  // namespace lumenar::finance
