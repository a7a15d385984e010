/*
 * Prepares receivables for direct collection and builds the query that lists them afterwards.
 * runCollection drops the settled rows, puts the rest through the refusal checks, then walks them
 * group by group, with a number from drawWalletNumber and a date from collectionDueDate for each
 * group. All its writes sit in one savepoint, rolled back on a refusal and closed by the commit.
 * The terminal it stamps in selecionai is what collectionSql selects on, so the list has rows to
 * show only after a run has been written.
 */
#include "invoices/collection_run.h"

#include "finance/titles/bank_holds.h"
#include "finance/titles/desk_receipt.h"
#include "finance/titles/receivable_title.h"
#include "invoices/desk_slips.h"
#include "invoices/order_cancel.h"
#include "platform/db/error.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::invoices {

// Larger values pull the date harder. With 100 due in 10 days and 300 due in 20, weighted is 1000
// + 6000 = 7000 and total 400; 17.5 is cut to 17 days after the collection date.
Date collectionDueDate(const std::vector<CollectionRow>& group, Date collection) {
  constexpr int kFallbackDays = 5;
  Decimal weighted, total;
  for (const CollectionRow& r : group) {
    weighted += r.valor * Decimal::fromInt(daysBetween(collection, r.vencto));
    total += r.valor;
  }
  // Also keeps the division below away from a zero total. Due dates already past count as negative
  // days: 100 due 10 days ago and 100 due in 4 give -600, hence the fallback.
  if (total <= Decimal() || weighted <= Decimal()) return addDays(collection, kFallbackDays);
  const Decimal mean = weighted.divide(total, 0, Decimal::Rounding::Truncate);
  return addDays(collection, static_cast<int>(mean.raw()));
}

CollectionResult runCollection(db::Transaction& tr, const CollectionRequest& rq) {
  CollectionResult result;
  try {
    db::Savepoint unit(tr);
    // Covers all the requested rows, settled ones included, because this check comes before the
    // filter below.
    std::vector<std::int64_t> codes;
    for (const CollectionRow& r : rq.rows) codes.push_back(r.codigo);
    if (std::string received = finance::receivedAtDeskRefusal(finance::receivedAtDesk(tr, codes)); !received.empty()) {
      unit.rollback();
      return {CollectionOutcome::ReceivedAtDesk, std::move(received), {}};
    }
    // The desk may list settled titles beside the pending ones: a settled
    // title is neither asked for again nor given a new due date, bank or
    // number, and its value takes no part in the group's mean.
    std::vector<CollectionRow> rows;
    // Keeps the list's order, which the grouping below relies on. Dropping a settled row can join
    // two runs: clients 7, 8, 7 with the 8 settled become one group of client 7.
    for (const CollectionRow& r : rq.rows)
      if (db::toInt64(db::selectValue(tr,
                                      "select count(*) from contarec where codigo=:c and " +
                                          std::string(finance::kOpenTitle),
                                      {{"c", r.codigo}})) != 0)
        rows.push_back(r);
    if (rows.empty()) {
      unit.rollback();
      return {CollectionOutcome::NothingPending, kNothingPending, {}};
    }
    std::vector<std::int64_t> pending;
    for (const CollectionRow& r : rows) pending.push_back(r.codigo);
    if (std::string held = finance::portfolioMoveRefusal(finance::heldElsewhere(tr, pending, rq.carteira, rq.banco));
        !held.empty()) {
      unit.rollback();
      return {CollectionOutcome::HeldByBank, std::move(held), {}};
    }
    // Clears the labels left by earlier runs, so that after the commit only this run's clients
    // carry etiq 'S'.
    db::execute(tr, "update clientes set etiq=null where etiq='S'");
    std::size_t i = 0;
    while (i < rows.size()) {
      // end is one past the group's last row. Only neighbours are joined: clients 7, 7, 9, 7 make
      // three groups, and client 7 takes two numbers.
      std::size_t end = i;
      while (end < rows.size() && rows[end].codcli == rows[i].codcli) ++end;
      const std::vector<CollectionRow> group(rows.begin() + static_cast<std::ptrdiff_t>(i),
                                             rows.begin() + static_cast<std::ptrdiff_t>(end));
      db::execute(tr, "update clientes set etiq='S' where codigo=:c", {{"c", rows[i].codcli}});
      const std::optional<std::int64_t> drawn = drawWalletNumber(tr, rq.carteira, false);
      if (!drawn) {
        // Takes back the label changes made above as well.
        unit.rollback();
        return {CollectionOutcome::NoWallet, kChooseBankWallet, {}};
      }
      // The wallet keeps the next free number; the group takes the one before.
      const std::int64_t number = *drawn - 1;
      const Date due = collectionDueDate(group, rq.collection);
      for (const CollectionRow& r : group)
        db::execute(tr,
                    "update contarec set vencto=:vvenc,bancocart=:vbco,cartbanco=:vcart,boleto=:vbol,selecionai=:vsel "
                    "where codigo=:vcod",
                    {{"vvenc", due},
                     {"vbco", rq.banco},
                     {"vcart", rq.carteira},
                     {"vbol", number},
                     {"vsel", std::int64_t{rq.terminal}},
                     {"vcod", r.codigo}});
      result.numbers.push_back(number);
      i = end;
    }
    tr.commitRetaining();
    unit.endedByCommit();
  } catch (const db::DbError& e) {
    // Other database errors go on to the caller. The conflict answer is a fresh result, so numbers
    // already collected for earlier groups are not reported.
    if (!e.isLockConflict()) throw;
    return {CollectionOutcome::InUse, kRowInUse, {}};
  }
  return result;
}

// The joins are inner ones: a marked receivable without a matching client or wallet is left out of
// the list.
std::string collectionSql(int terminal, const std::string& order) {
  return "select contarec.*,clientes.nome,clientes.fone,clientes.fonecom,carteira.nome ncart,clientes.endereco,"
         "clientes.cidade,clientes.estado,clientes.cep,clientes.bairro,clientes.cpf from contarec,clientes,carteira "
         "where contarec.codcli=clientes.codigo and contarec.cartbanco=carteira.codigo and contarec.selecionai=" +
         std::to_string(terminal) + " order by " + order;
}

// Indexes other than 0 and 3 break on the due date.
std::string collectionGroupField(int orderIndex) {
  if (orderIndex == 0) return "codcli";
  if (orderIndex == 3) return "pedido";
  return "vencto";
}

}  // namespace lumenar::invoices
