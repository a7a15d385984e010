#include "tests/support/books/payoff_book.h"

#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "tests/support/shop_invariants.h"

namespace lumenar::test {
namespace {

// What a pay-off paid stays paid: a title it printed released is marked 'Q'
// for as long as it exists (a status box the clerk set unbooks it).
void paidStaysPaid(db::Transaction& tr, const ShopBook& book, std::vector<std::string>& out) {
  for (const auto& [title, payOff] : book.payoffBook.paid) {
    db::Query q(tr, "payoffbook");
    q.setSql("select coalesce(quitacomissao, '') letra from contarec where codigo=:c");
    q.setParam("c", title);
    q.open();
    if (q.isEmpty() || q.fieldByName("LETRA").asString() == "Q") continue;
    out.push_back("receivable " + std::to_string(title) + ", whose commission pay-off " + std::to_string(payOff) +
                  " of the walk printed paid, is marked '" + q.fieldByName("LETRA").asString() + "'");
  }
}

}  // namespace

std::vector<InvariantCheck> payoffBookChecks() {
  return {
      {{"what the pay-off paid stays paid",
        "a receivable whose commission a pay-off printed released and paid stays marked paid ('Q') while it exists, "
        "unless a user's status box set another letter",
        "CONTAREC.CODIGO, QUITACOMISSAO; the walk's book of the pay-offs"},
       paidStaysPaid},
  };
}

}  // namespace lumenar::test
