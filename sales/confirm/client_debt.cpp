/*
 * Reads both of a client's debt sums in one query, and locks the client's row with an update that
 * changes nothing. Under a posting, lockClient has to come before readDebt, or the sums may change
 * after they are read.
 */
#include "sales/confirm/client_debt.h"

#include <string>

#include "finance/titles/desk_receipt.h"
#include "finance/titles/receivable_title.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"

namespace lumenar::sales {

Debt readDebt(db::Transaction& tr, std::int64_t client, Date today) {
  db::Query q(tr, "vermarg");
  q.setSql(std::string("select coalesce(sum(iif(contarec.vencto<:vontem, contarec.valor, 0)), 0) atraso, "
                       "coalesce(sum(iif(carteira.opcao1='S', contarec.valor, 0)), 0) aberto from contarec left join "
                       "carteira on carteira.codigo=contarec.cartbanco where contarec.codcli=:vcli and ") +
           std::string(finance::kOpenTitle) + " and not " + finance::paidAwaitingSql(finance::TitleSide::Receivable));
  // On the 10th the bound is the 9th: a title due on the 8th is overdue, one due on the 9th is
  // not.
  q.paramByName("vontem").setAsDate(addDays(today, -1));
  q.paramByName("vcli").setAsInteger(client);
  q.open();
  // The aggregate gives one row even for a client without titles, with both sums 0.
  return {q["ATRASO"].asDecimal(), q["ABERTO"].asDecimal()};
}

void lockClient(db::Transaction& tr, std::int64_t client) {
  db::execute(tr, "update clientes set codigo=codigo where codigo=:vcli", {{"vcli", client}});
}

}  // namespace lumenar::sales
