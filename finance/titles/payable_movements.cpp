/*
 * Decides whether payables and bank movements may be deleted or edited, and records a clearing or
 * a settlement. The refusal functions only read and return a sentence, where empty means go ahead.
 * The two writers at the end do not ask them, so a caller has to do that before it changes
 * anything. Questions about a movement rest on one row read by readMovement; those about payables
 * look at bank movements first and then at cash entries.
 */
#include "finance/titles/payable_movements.h"

#include "finance/titles/cash_giveback.h"
#include "finance/titles/title_settlement.h"
#include "platform/base/number_format.h"
#include "platform/db/key_list.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "finance/titles/empty_date.h"

namespace lumenar::finance {
namespace {

std::string movementName(std::int64_t movement, std::int64_t cheque) {
  return "lançamento bancário " + std::to_string(movement) +
         (cheque ? " (cheque " + std::to_string(cheque) + ")" : std::string());
}

// A bank movement as stored, with whether the payable it pays is settled.
struct StoredMovement {
  // Any non-null baixa makes a movement cleared, while the payable counts as settled only if its
  // date passes standingDateSql, so the two tests are not interchangeable.
  bool cleared = false, payableSettled = false;
  std::int64_t payable = 0, cheque = 0;
  Decimal valordeb, valorcre;
};
std::optional<StoredMovement> readMovement(db::Transaction& tr, std::int64_t movement) {
  db::Query q(tr, "movimento");
  // The count is 0 when no payable has that code, so a movement naming a missing payable reads as
  // unsettled.
  q.setSql(
      "select iif(b.baixa is null, 0, 1) compensado, coalesce(b.pedido, 0) pedido, coalesce(b.cheque, 0) cheque, "
      "coalesce(b.valordeb, 0) valordeb, coalesce(b.valorcre, 0) valorcre, (select count(*) from contapag p where "
      "p.codigo=b.pedido and " + standingDateSql("p.baixa") + ") baixada from bancario b where b.codigo=:c");
  q.setParam("c", movement);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  return StoredMovement{q.fieldByName("COMPENSADO").asInt64() == 1, q.fieldByName("BAIXADA").asInt64() > 0,
                        q.fieldByName("PEDIDO").asInt64(),        q.fieldByName("CHEQUE").asInt64(),
                        q.fieldByName("VALORDEB").asDecimal().rescaled(2),
                        q.fieldByName("VALORCRE").asDecimal().rescaled(2)};
}

}  // namespace

// The select has no order, so the lowest code is kept by hand: rows 9, 5, 7 leave movement 5.
std::optional<PayingMovement> movementPaying(db::Transaction& tr, std::span<const std::int64_t> payables) {
  std::optional<PayingMovement> first;
  db::selectForKeys(
      tr, "select codigo, pedido, coalesce(cheque, 0) cheque from bancario where pedido in (:keys)", payables,
      [&](db::Query& q) {
        const std::int64_t movement = q.fieldByName("CODIGO").asInt64();
        if (first && first->movement < movement) return;
        first = PayingMovement{q.fieldByName("PEDIDO").asInt64(), movement, q.fieldByName("CHEQUE").asInt64()};
      });
  return first;
}

// The text promises that nothing was deleted, so this must be asked before the first delete.
std::string payableDeletionRefusal(const PayingMovement& p) {
  return "A conta a pagar " + std::to_string(p.payable) + " é paga pelo " + movementName(p.movement, p.cheque) +
         ": exclua aquele lançamento antes de excluir a conta. Nada foi excluído.";
}

// A movement that is not found or names no payable is let through before the clearing is looked
// at, so a cleared one that pays nothing is not refused here. When it is both cleared and its
// payable settled, the cleared message wins.
std::string movementDeletionRefusal(db::Transaction& tr, std::int64_t movement) {
  const std::optional<StoredMovement> m = readMovement(tr, movement);
  if (!m || m->payable <= 0) return {};
  const std::string name = movementName(movement, m->cheque);
  if (m->cleared)
    return "O " + name + " já foi compensado e pagou a conta a pagar " + std::to_string(m->payable) +
           ": não pode ser excluído.";
  if (m->payableSettled)
    return "O " + name + " paga a conta a pagar " + std::to_string(m->payable) +
           ", que já está baixada: faça o estorno da conta antes de excluir o lançamento.";
  return {};
}

// Compares the stored money fields with the edited ones, both at two decimals. Unlike the deletion
// check, clearing counts here even when the movement pays no payable.
std::string movementChangeRefusal(db::Transaction& tr, std::int64_t movement, const MovementMoney& edited) {
  const std::optional<StoredMovement> m = readMovement(tr, movement);
  if (!m) return {};
  const bool linkChanged = m->payable != edited.pedido, debitChanged = m->valordeb != edited.valordeb.rescaled(2),
             creditChanged = m->valorcre != edited.valorcre.rescaled(2);
  // Leaves before the clearing test, so an edit that touches other fields of a cleared movement
  // still passes.
  if (!linkChanged && !debitChanged && !creditChanged) return {};
  const std::string name = movementName(movement, m->cheque);
  if (m->cleared)
    return "O " + name + " já foi compensado: o seu valor e a conta a pagar que ele paga não são alterados.";
  // Looks at the payable stored now, not the one the edit would link. The credit may change: with
  // payable 21 settled, a debit going from 100.00 to 90.00 is refused, while a new credit alone is
  // not.
  if (m->payable > 0 && m->payableSettled && (linkChanged || debitChanged))
    return "O " + name + " paga a conta a pagar " + std::to_string(m->payable) +
           ", que já está baixada: faça o estorno da conta antes de mudar o valor ou a conta do lançamento.";
  return {};
}

// Movements are asked for the whole list at once, then cash entries one payable at a time. The
// first payable with held entries ends the search, and the message adds up only its own amounts:
// entries of 30 and 20 report 50.
std::string payablesDeletionRefusal(db::Transaction& tr, std::span<const std::int64_t> payables) {
  if (const std::optional<PayingMovement> paying = movementPaying(tr, payables)) return payableDeletionRefusal(*paying);
  for (std::int64_t payable : payables) {
    const std::vector<HeldEntry> held = heldEntries(tr, TitleSide::Payable, payable);
    if (held.empty()) continue;
    Decimal paid;
    for (const HeldEntry& h : held) paid += h.amount;
    return "A conta a pagar " + std::to_string(payable) + " tem " + formatMoney(paid) + " pagos pelo caixa (" +
           (held.size() == 1 ? "lançamento " : "lançamentos ") + heldEntryCodes(held) +
           "): faça o Estorno da conta antes de excluí-la, para que esse dinheiro volte ao caixa. Nada foi excluído.";
  }
  return {};
}

// The null test in the where clause keeps the first clearing date: a second call matches no row
// and gives 0.
std::int64_t clearMovement(db::Transaction& tr, std::int64_t movement, Date day) {
  return db::execute(tr, "update bancario set baixa=:vbx where bancario.codigo=:vcod and bancario.baixa is null",
                     {{"vbx", day}, {"vcod", movement}});
}

// Only one title goes in, so the size of the settled list is the 1 or 0 returned.
std::int64_t settlePaidPayable(db::Transaction& tr, std::int64_t payable, Date day) {
  const std::int64_t title[] = {payable};
  return static_cast<std::int64_t>(
      settleTitles(tr, TitleSide::Payable, title, SettlingRoad::Compensation, SettleStamp{day}).settled.size());
}

}  // namespace lumenar::finance
