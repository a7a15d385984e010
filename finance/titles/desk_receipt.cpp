/*
 * Tells whether money has already moved for a title that is still open, and words the refusals
 * that stop a second payment. It weighs two kinds of evidence: an SQL condition over the title's
 * row and its bank movements, and the sums of the cash entries and movements held for it. For a
 * payable, payablePayment gathers value, sums and status into one PayablePayment, which the
 * payable refusals then read without another query. A refusal is an empty string when nothing
 * stands in the way, so callers test it for emptiness.
 */
#include "finance/titles/desk_receipt.h"

#include <set>

#include "finance/titles/cash_giveback.h"
#include "platform/base/capped_list.h"
#include "platform/base/number_format.h"
#include "platform/db/key_list.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "finance/titles/empty_date.h"

namespace lumenar::finance {
namespace {

// How many titles a refusal names before it counts the rest.
constexpr std::size_t kTitlesNamed = 10;


}  // namespace

// Compares amounts only, without asking whether the title is open or who its row says took the
// money. A title with no cash entry answers false at once, even a payable that bank movements
// alone pay in full.
bool holdsDeskMoney(db::Transaction& tr, TitleSide side, std::int64_t title) {
  const std::vector<HeldEntry> held = heldEntries(tr, side, title);
  if (held.empty()) return false;
  // A payable may hold part of its value (a cheque paid the rest of it).
  if (side == TitleSide::Payable) return payablePayment(tr, title, 0).remaining() <= Decimal();
  // A receivable, all of it: a return's title holds a negative amount.
  Decimal sum;
  for (const HeldEntry& h : held) sum += h.amount;
  const Decimal value = db::toDecimal(
      db::selectValue(tr, "select coalesce(valor, 0) from contarec where codigo=:c", {{"c", title}}), 2);
  // The comparison follows the sign of the value. For 100.00, entries of 60.00 and 40.00 cover it;
  // for a return of -50.00, a sum of -50.00 covers it but -30.00 does not. A title worth zero
  // answers false whatever it holds.
  if (value > Decimal()) return sum >= value;
  return value < Decimal() && sum <= value;
}

std::string titleValueRefusal(db::Transaction& tr, TitleSide side, std::int64_t title, const Decimal& value) {
  // Signed total of what moved; zero lets any value pass. With 80.00 received, 80.00 is accepted
  // and 70.00 refused; with -50.00 handed back, -50.00 is accepted and -30.00 refused.
  Decimal moved;
  if (side == TitleSide::Payable) {
    // The 0 leaves out no movement, so every bank movement of the payable counts along with its
    // cash.
    moved = payablePayment(tr, title, 0).paid;
  } else {
    for (const HeldEntry& h : heldEntries(tr, side, title)) moved += h.amount;
  }
  // A return's title holds a negative amount: its money is handed back.
  const bool passes = moved > Decimal() ? value < moved : moved < Decimal() && value > moved;
  if (!passes) return {};
  const std::string amount = formatMoney(moved.abs());
  if (side == TitleSide::Payable)
    return "A conta a pagar " + std::to_string(title) + " já tem " + amount +
           " pagos: o valor não pode ficar abaixo disso. Nada foi gravado.";
  return "O título " + std::to_string(title) + " já tem " + amount +
         (moved > Decimal() ? " recebidos" : " devolvidos ao cliente") +
         ": o valor não pode ficar abaixo disso. Nada foi gravado.";
}

// The outer parentheses let the condition be joined with "and" or put under "not" as one term.
// Columns carry the full table name, so the statement using it must not give contarec or contapag
// an alias.
std::string paidAwaitingSql(TitleSide side) {
  // Never unknown (an empty CODCAIXA or VALOR reads as 0), so the condition
  // may be negated.
  if (side == TitleSide::Receivable) return "(coalesce(contarec.codcaixa, 0) > 0 and " + emptyDateSql("contarec.baixa") + ")";
  // The desk pays what is left, so a payable it paid is paid in full.
  return "(" + emptyDateSql("contapag.baixa") +
         " and (coalesce(contapag.codcaixa, 0) > 0 or (select coalesce(sum(bancario.valordeb), 0) from bancario where "
         "bancario.pedido=contapag.codigo) >= coalesce(contapag.valor, 0)))";
}

std::vector<std::int64_t> paidAwaiting(db::Transaction& tr, TitleSide side, std::span<const std::int64_t> titles) {
  const std::string table = side == TitleSide::Receivable ? "contarec" : "contapag";
  std::set<std::int64_t> found;
  db::selectForKeys(tr,
                    "select codigo from " + table + " where codigo in (:keys) and " + paidAwaitingSql(side),
                    titles, [&](db::Query& q) { found.insert(q.fieldByName("CODIGO").asInt64()); });
  std::vector<std::int64_t> out;
  // Walking the input restores the caller's order, and erasing each hit reports a repeated title
  // once: for 7, 3, 7 with both found, the result is 7, 3.
  for (std::int64_t t : titles)
    if (found.erase(t)) out.push_back(t);
  return out;
}

std::vector<std::int64_t> receivedAtDesk(db::Transaction& tr, std::span<const std::int64_t> titles) {
  return paidAwaiting(tr, TitleSide::Receivable, titles);
}

std::string receivedAtDeskText(const std::vector<std::int64_t>& titles, const std::string& oneTitle,
                               const std::string& severalTitles) {
  if (titles.empty()) return {};
  // The titles are the ones marked or listed: a long refusal names a few and
  // counts the rest.
  CappedList named(kTitlesNamed);
  for (std::int64_t t : titles) named.add(std::to_string(t));
  const std::string list = named.joined();
  // The count of titles, not of names shown, picks singular or plural. The endings are appended as
  // they are, so they bring their own leading space or punctuation.
  if (titles.size() == 1) return "O título " + list + " já foi recebido no caixa" + oneTitle;
  return "Os títulos " + list + " já foram recebidos no caixa" + severalTitles;
}

std::string receivedAtDeskRefusal(const std::vector<std::int64_t>& titles) {
  return receivedAtDeskText(
      titles,
      " e fica em aberto até a compensação da carteira: não recebe boleto nem vai em remessa. Nenhum título foi "
      "emitido: desmarque-o e emita os demais.",
      " e ficam em aberto até a compensação da carteira: não recebem boleto nem vão em remessa. Nenhum título foi "
      "emitido: desmarque-os e emita os demais.");
}

std::string paidAwaitingRefusal(TitleSide side, const std::vector<std::int64_t>& titles) {
  if (side == TitleSide::Receivable)
    return receivedAtDeskText(titles, " e fica em aberto até a compensação da carteira: não é recebido de novo.",
                              " e ficam em aberto até a compensação da carteira: não são recebidos de novo.");
  // Payables need their own wording, since a bank movement may have paid them as well as the cash
  // desk; receivables have already returned through receivedAtDeskText.
  if (titles.empty()) return {};
  CappedList named(kTitlesNamed);
  for (std::int64_t t : titles) named.add(std::to_string(t));
  const std::string how = " (no caixa ou por lançamento bancário) e ";
  if (titles.size() == 1)
    return "A conta a pagar " + named.joined() + " já foi paga" + how +
           "fica em aberto até a compensação da carteira: não é paga de novo.";
  return "As contas a pagar " + named.joined() + " já foram pagas" + how +
         "ficam em aberto até a compensação da carteira: não são pagas de novo.";
}

// The movement given in besidesMovement is left out of both subselects, so a movement being saved
// again is not counted against itself. The row gives value, status and bank sum; the cash entries
// are added afterwards.
PayablePayment payablePayment(db::Transaction& tr, std::int64_t payable, std::int64_t besidesMovement) {
  db::Query q(tr, "pagamento");
  q.setSql("select iif(" + emptyDateSql("contapag.baixa") +
           ", 1, 0) aberta, coalesce(codcaixa, 0) caixa, coalesce(valor, 0) valor, (select first 1 b.codigo || '/' || "
           "coalesce(b.cheque, 0) from bancario b where b.pedido=contapag.codigo and b.codigo<>:vmov order by "
           "b.codigo) movimento, (select coalesce(sum(b.valordeb), 0) from bancario b where b.pedido=contapag.codigo "
           "and b.codigo<>:vmov) banco from contapag where codigo=:vcod");
  q.setParam("vcod", payable);
  q.setParam("vmov", besidesMovement);
  q.open();
  PayablePayment paid;
  if (q.isEmpty()) {
    paid.by = PayablePayment::By::Missing;
    return paid;
  }
  const std::string movement = q.fieldByName("MOVIMENTO").asString();
  paid.value = q.fieldByName("VALOR").asDecimal().rescaled(2);
  // Both start from the bank sum; only paid then grows with the cash entries, so byBank keeps the
  // movements' share.
  paid.byBank = paid.paid = q.fieldByName("BANCO").asDecimal().rescaled(2);
  const bool open = q.fieldByName("ABERTA").asInt64() == 1, atDesk = q.fieldByName("CAIXA").asInt64() > 0;
  q.close();
  for (const HeldEntry& h : heldEntries(tr, TitleSide::Payable, payable)) paid.paid += h.amount;
  // One subselect brings two numbers as "code/cheque": "812/4501" gives movement 812 and cheque
  // 4501. A movement without a cheque reads as "812/0".
  if (!movement.empty()) {
    const std::size_t slash = movement.find('/');
    paid.movement = std::stoll(movement.substr(0, slash));
    paid.cheque = std::stoll(movement.substr(slash + 1));
  }
  // The order sets which reason wins: a settled title first, then the cash desk by CODCAIXA alone,
  // then movements with nothing left to pay. A part payment stays Nothing: a 200.00 cheque on
  // 500.00 leaves 300.00 payable.
  if (!open)
    paid.by = PayablePayment::By::Settled;
  else if (atDesk)
    paid.by = PayablePayment::By::CashDesk;
  else if (paid.movement != 0 && paid.remaining() <= Decimal())
    paid.by = PayablePayment::By::BankMovement;
  return paid;
}

std::string payablePaymentRefusal(std::int64_t payable, const PayablePayment& paid) {
  const std::string title = "A conta a pagar " + std::to_string(payable);
  switch (paid.by) {
    case PayablePayment::By::Nothing:
      return {};
    case PayablePayment::By::Missing:
      return title + " não foi encontrada.";
    case PayablePayment::By::Settled:
      return title + " já está baixada: não recebe outro pagamento.";
    case PayablePayment::By::CashDesk:
      return title +
             " já foi paga no caixa e fica em aberto até a compensação da carteira: não recebe outro pagamento.";
    case PayablePayment::By::BankMovement:
      return title + " já é paga pelo lançamento bancário " + std::to_string(paid.movement) +
             (paid.cheque ? " (cheque " + std::to_string(paid.cheque) + ")" : std::string()) +
             ": não recebe outro pagamento. Cancele aquele lançamento para pagá-la de outra forma.";
  }
  return {};
}

std::string payableAmountRefusal(std::int64_t payable, const PayablePayment& paid, const Decimal& amount) {
  // The status is asked first because a missing payable has no value read, and the amount check
  // would describe it as an account worth nothing.
  if (std::string refused = payablePaymentRefusal(payable, paid); !refused.empty()) return refused;
  return payableOverpayment(payable, paid, amount);
}

std::string payableOverpayment(std::int64_t payable, const PayablePayment& paid, const Decimal& amount) {
  // Paying exactly what is left is accepted: with 500.00 owed and 200.00 paid, 300.00 fits and
  // 300.01 is refused. The part about earlier payments is left out when none was made.
  if (amount <= paid.remaining()) return {};
  const std::string paidSoFar = paid.paid.isZero() ? std::string()
                                                     : " e já tem " + formatMoney(paid.paid) + " pagos: restam " +
                                                           formatMoney(paid.remaining());
  return "A conta a pagar " + std::to_string(payable) + " vale " + formatMoney(paid.value) + paidSoFar +
         ". Um pagamento de " + formatMoney(amount) + " passaria do valor da conta.";
}

}  // namespace lumenar::finance
