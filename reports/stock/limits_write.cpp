/*
 * Writes stock limits for the products handed over and clears those of other products that refer
 * to them, all as one unit. Each product takes one or two updates inside a savepoint. The commit
 * comes after the last product, so a database error on any of them undoes the whole list.
 */
#include "reports/stock/limits_write.h"

#include "platform/db/error.h"
#include "platform/db/lock_retry.h"
#include "platform/db/savepoint.h"
#include "platform/db/sql_text.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::reports::stock {
namespace {

constexpr std::size_t kFactoryCodeChars = 13;

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

Decimal whole(const Decimal& q) { return q.rescaled(0, Decimal::Rounding::Truncate); }

// A quantity of 7 gives minimum 7, second minimum 3 (3.5 cut) and maximum 14.
void writeOne(db::Transaction& tr, const KeptProduct& p) {
  db::execute(tr,
              "update produtos set produtos.qtminima=:vmini, produtos.qtminima2=:vmini2, produtos.qtmaxima=:vmax "
              "where produtos.codigo=:vcod",
              {{"vmini", whole(p.quantity)},
               {"vmini2", whole(p.quantity.divide(Decimal::fromInt(2), 4, Decimal::Rounding::Truncate))},
               {"vmax", whole(p.quantity * Decimal::fromInt(2))},
               {"vcod", p.codigo}});
  // An empty code would name every product with notes: nothing to match then.
  const std::string code = trimmed(p.codfabrica);
  // The product's own limits are already written at this point; only the clearing is skipped.
  if (code.empty()) return;
  db::execute(tr,
              "update produtos set produtos.qtminima=0, produtos.qtmaxima=0, produtos.qtminima2=0 "
              "where produtos.codigo<>:vcod and produtos.obs2" +
                  db::likeClause("vpad", kFactoryCodeChars),
              {{"vcod", p.codigo}, {"vpad", db::likeParameter(code, true, kFactoryCodeChars, false)}});
}

}  // namespace

std::string writeStockLimits(db::Transaction& tr, const std::vector<KeptProduct>& kept) {
  db::Savepoint unit(tr);
  try {
    for (const KeptProduct& p : kept) writeOne(tr, p);
    tr.commitRetaining();
    // The commit has ended the savepoint, so unit must be told that nothing is left to undo.
    unit.endedByCommit();
    return {};
  } catch (const db::DbError& e) {
    unit.rollback();
    return db::unitFailureText(e);
  }
}

}  // namespace lumenar::reports::stock
