#include "sales/confirm/sale_posting.h"

#include "finance/titles/sale_number.h"
#include "platform/db/error.h"
#include "platform/db/savepoint.h"
#include "platform/db/transaction.h"
#include "sales/confirm/client_debt.h"
#include "sales/confirm/confirm_checks.h"
#include "sales/confirm/posting_parts.h"

namespace lumenar::sales {
namespace {

using Outcome = PostedSale::Outcome;

PostedSale nothingPosted(Outcome why) {
  PostedSale sale;
  sale.outcome = why;
  return sale;
}

// One run of the unit, on the open savepoint; Posted leaves the work to be
// committed, any other outcome to be undone. The sale number is drawn by the
// first run that gets that far and taken again by the runs after it.
PostedSale postOnce(db::Transaction& tr, const PostingRequest& r, std::optional<std::int64_t>& number) {
  PostedSale sale;
  const std::optional<posting::Header> header = posting::lockHeader(tr, r.orcamento);
  if (!header) return nothingPosted(Outcome::QuoteGone);
  const std::vector<posting::Line> lines = posting::readLines(tr, r.orcamento, r.itemOrder);
  if (lines.empty()) return nothingPosted(Outcome::QuoteGone);
  if (posting::stampOf(lines, r.orcamento, header->total) != r.expected) return nothingPosted(Outcome::LinesChanged);
  if (r.creditLimit) {
    lockClient(tr, header->codcli);
    if (readDebt(tr, header->codcli, r.today).open + header->totalliq > *r.creditLimit)
      return nothingPosted(Outcome::CreditExceeded);
  }

  const posting::Switches switches = posting::readSwitches(tr);
  const std::optional<posting::Condition> condition = posting::readCondition(tr, header->codpagto);
  if (!condition) throw db::DbError("Condição de pagamento " + std::to_string(header->codpagto) + " não encontrada");
  if (condition->parcelas > kMaxInstalments) throw db::DbError("Condição de pagamento com mais de 25 parcelas");
  sale.print.condicao = condition->nome;
  const std::string prop = posting::readSellerProp(tr, header->vendedor);

  try {
    if (number)
      finance::retakeSaleNumber(tr, *number);
    else
      number = finance::newSaleNumber(tr);
    sale.pedido = *number;
  } catch (const db::DbError& e) {
    if (e.isLockConflict() || e.isConnectionLost()) throw;
    return nothingPosted(Outcome::NoNumber);
  }
  const posting::Totals totals =
      posting::writeLinesAndStock(tr, r, *header, switches, *condition, prop, lines, sale.pedido);
  posting::writeTitles(tr, r, *header, switches, *condition, totals, sale.pedido);
  sale.print.pedido = sale.pedido;
  if (r.readPrint) readOrderForPrint(tr, r.orcamento, r.itemOrder, sale.print);
  if (r.removeQuote) sale.headerRemoved = posting::removeConsumedQuote(tr, r.orcamento);
  return sale;
}

}  // namespace

PostedSale postSale(db::Transaction& tr, const PostingRequest& request, const RetryPolicy& policy) {
  PostedSale sale;
  std::optional<std::int64_t> number;
  const bool ran = runWithLockRetry(policy, [&] {
    db::Savepoint unit(tr);
    sale = postOnce(tr, request, number);
    if (sale.outcome != Outcome::Posted) return;
    tr.commitRetaining();
    unit.endedByCommit();
  });
  // A number drawn for a sale that was then given up stays taken: no number
  // goes missing without a trace.
  if (number && (!ran || sale.outcome != Outcome::Posted)) {
    finance::retakeSaleNumber(tr, *number);
    tr.commitRetaining();
    if (!ran) sale = nothingPosted(Outcome::InUse);
    sale.numberLeft = *number;
    return sale;
  }
  if (!ran) return nothingPosted(Outcome::InUse);
  return sale;
}

}  // namespace lumenar::sales
