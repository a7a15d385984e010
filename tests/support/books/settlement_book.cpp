/*
 * Compares what the walk saw settle each receivable, and what it saw happen to each cheque, with
 * what the tables say now. The checks on receivables start from settledReceivables and skip titles
 * that are no longer settled; the check on bounced cheques reads each cheque's own row. All of
 * them go through the book's entries, so a title or cheque the walk did not book gives no message.
 * They only read, so their order doesn't matter.
 */
#include "tests/support/books/settlement_book.h"

#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "tests/support/shop_invariants.h"

namespace lumenar::test {
namespace {

// Two decimals, the scale at which the values are compared, so a message shows the figures that
// differed.
std::string sourceMoney(const Decimal& d) { return d.rescaled(2).formatBr(2); }

// The code means a cheque or a sale depending on the kind, so it must not be read without it.
std::string sourceName(const SettlementSource& s) {
  return s.kind == SettlementSource::Kind::Cheque ? "cheque " + std::to_string(s.code)
                                                  : "the delivery load of sale " + std::to_string(s.code);
}

// A title settled by a cheque stays settled only while the cheque is there:
// a cheque deleted leaves the title settled with nothing behind it.
void sourcesExist(db::Transaction& tr, const ShopBook& book, std::vector<std::string>& out) {
  const std::map<std::int64_t, Decimal> settled = settledReceivables(tr);
  for (const auto& [title, s] : book.settlementBook.sources) {
    // A title reopened or deleted since has nothing left to back. A delivery's compensation has no
    // cheque to look for, and worthWhatSettledIt covers it instead.
    if (s.kind != SettlementSource::Kind::Cheque || !settled.contains(title)) continue;
    if (db::toInt64(db::selectValue(tr, "select count(*) from chequerec where codigo=:c", {{"c", s.code}})) == 0)
      out.push_back("receivable " + std::to_string(title) + " stays settled by " + sourceName(s) + ", which is gone");
  }
}

// What a source settled was the title as the screen listed it: a settled
// title worth more than that holds money that never came.
void worthWhatSettledIt(db::Transaction& tr, const ShopBook& book, std::vector<std::string>& out) {
  const std::map<std::int64_t, Decimal> settled = settledReceivables(tr);
  for (const auto& [title, s] : book.settlementBook.sources) {
    const auto found = settled.find(title);
    // Both sides are at two decimals, so a title listed at 10.5 and stored as 10.50 agrees, while
    // one now at 12.00 is reported.
    if (found == settled.end() || found->second == s.value.rescaled(2)) continue;
    out.push_back("receivable " + std::to_string(title) + " is settled at " + sourceMoney(found->second) + " where " +
                  sourceName(s) + " settled it at " + sourceMoney(s.value));
  }
}

// A bounced cheque is settled only by its payment ("Pagto"): a deposit
// after the bounce deposits a cheque the bank gave back.
void bouncedChequesSettledByPayment(db::Transaction& tr, const ShopBook& book, std::vector<std::string>& out) {
  for (const auto& [cheque, seen] : book.settlementBook.cheques) {
    // Cheques that did not bounce may be settled on any date.
    if (!seen.bounced) continue;
    db::Query q(tr, "chequebook");
    q.setSql("select baixa, destino from chequerec where codigo=:c");
    q.setParam("c", cheque);
    q.open();
    // A cheque that is gone or stands unsettled breaks nothing here.
    if (q.isEmpty() || q.fieldByName("BAIXA").isNull()) continue;
    const Date baixa = q.fieldByName("BAIXA").asDate();
    // Two dates are accepted: the settlement it had before the bounce and the one its payment
    // gave. With 05/03 before and a payment on 20/03, either passes and 25/03 is reported; with
    // neither booked, any settlement is. Only the date decides, and the destination is read just
    // for the message.
    if ((seen.settledBefore && baixa == *seen.settledBefore) || (seen.paid && baixa == *seen.paid)) continue;
    out.push_back("cheque " + std::to_string(cheque) + ", bounced on " + toBr(*seen.bounced) + ", is settled on " +
                  toBr(baixa) + " (destination \"" + q.fieldByName("DESTINO").asString() + "\")" +
                  (seen.paid ? ", paid through \"Pagto\" on " + toBr(*seen.paid) : ", never paid through \"Pagto\""));
  }
}

}  // namespace

// Gives the settled receivables by code with their present value, read afresh at each call.
std::map<std::int64_t, Decimal> settledReceivables(db::Transaction& tr) {
  std::map<std::int64_t, Decimal> out;
  db::Query q(tr, "settledbook");
  // A title counts as settled only with a date after 1900-01-01; a null or that very day leaves it
  // open. A null value comes out as 0.00, so a settled title without one still takes part in the
  // comparison.
  q.setSql("select codigo, coalesce(valor, 0) valor from contarec where baixa is not null and baixa > '1900-01-01'");
  for (q.open(); !q.eof(); q.next())
    out[q.fieldByName("CODIGO").asInt64()] = q.fieldByName("VALOR").asDecimal().rescaled(2);
  return out;
}

std::vector<InvariantCheck> settlementBookChecks() {
  return {
      {{"what settled a title exists",
        "a receivable a cheque settled without cash stays settled only while that cheque is in the register",
        "CONTAREC.CODIGO, BAIXA; CHEQUEREC.CODIGO; the walk's book of what settled each title"},
       sourcesExist},
      {{"a settled title is worth what settled it",
        "a receivable settled by a cheque or a delivery's compensation keeps the value the screen listed when it "
        "was settled",
        "CONTAREC.CODIGO, VALOR, BAIXA; the walk's book of what settled each title"},
       worthWhatSettledIt},
      {{"a bounced cheque is settled by its payment",
        "a cheque the clerk saw bounce keeps the settlement it had then, or takes the one its \"Pagto\" gave",
        "CHEQUEREC.CODIGO, BAIXA; the walk's book of bounces and payments"},
       bouncedChequesSettledByPayment},
  };
}

}  // namespace lumenar::test
