/*
 * Makes the documents desk's short changes to titles (contarec) and sale lines (itenspedido). Most
 * run their statements through the unit helper, which opens a savepoint, does the work and
 * commits. setOrderCoupon handles its savepoint itself, because it may have to roll back after
 * taking locks. Functions that can refuse answer with a text, empty when the change was written,
 * or with false. Lines that already have an invoice are left alone by the marking, the company
 * change and the value reset.
 */
#include "invoices/desk_tools.h"

#include <algorithm>
#include <cctype>

#include "finance/titles/coupon_sends.h"
#include "finance/titles/fiscal_hold.h"
#include "finance/titles/sale_number.h"
#include "platform/db/query.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::invoices {
namespace {

// Starts with " and", so it can only follow an existing where condition. A line whose vd is null
// does not pass vd<>'C' in SQL and is left out as well.
constexpr const char* kOpenLines = " and itenspedido.vd<>'C' and (itenspedido.nota=0 or itenspedido.nota is null)";

// An unmarked title reads as 0, which is why 0 cannot serve as a terminal number.
std::int64_t markOf(db::Transaction& tr, std::int64_t codigo) {
  return db::toInt64(db::selectValue(tr, "select coalesce(selecionai,0) from contarec where codigo=:c", {{"c", codigo}}));
}

// Runs `work` as one unit committed at its end.
template <class Work>
void unit(db::Transaction& tr, Work&& work) {
  // If work throws, the commit is never reached. A work that merely returns early is still
  // committed, so it must return before its first write if it means to change nothing.
  db::Savepoint sp(tr);
  work();
  tr.commitRetaining();
  sp.endedByCommit();
}

}  // namespace

// Stops at the first foreign mark. For terminal 3, marks 0 and 3 pass and a 5 answers true; an
// empty list answers false.
bool othersMarkListed(db::Transaction& tr, const std::vector<ListedMark>& listed, int terminal) {
  return std::any_of(listed.begin(), listed.end(), [&](const ListedMark& m) {
    const std::int64_t mark = markOf(tr, m.codigo);
    return mark != 0 && mark != terminal;
  });
}

bool toggleListedMarks(db::Transaction& tr, const std::vector<ListedMark>& listed, int terminal, bool takeOthers) {
  // With takeOthers set the marks are not queried here at all. The check runs before the unit
  // opens, so declining leaves nothing to undo.
  if (!takeOthers && othersMarkListed(tr, listed, terminal)) return false;
  const std::int64_t me = terminal;
  unit(tr, [&] {
    for (const ListedMark& m : listed) {
      // Decided title by title, not once for the list: for terminal 3 with takeOthers, marks 3,
      // none and 5 become none, 3 and 3.
      const bool mine = markOf(tr, m.codigo) == me;
      db::execute(tr, "update contarec set selecionai=:s where codigo=:c",
                  {{"s", mine ? db::Value{} : db::Value{me}}, {"c", m.codigo}});
      // Order 1 holds every company's stock adjustments, never a sale's lines.
      if (!mine && m.pedido == finance::kStockAdjustmentOrder) continue;
      // Marking and unmarking both set the working copies (unitario2, total2, qtde2) back to the
      // sale's values, so edits made to them do not outlive a toggle.
      db::execute(tr,
                  std::string("update itenspedido set selecionai=:s,imprime=:vimp,unitario2=unitario,total2=total,"
                              "qtde2=qtde where pedido=:p") + kOpenLines,
                  {{"s", mine ? db::Value{} : db::Value{me}},
                   {"vimp", mine ? db::Value{} : db::Value{std::string("S")}},
                   {"p", m.pedido}});
    }
  });
  return true;
}

int copyLineInvoiceNumbers(db::Transaction& tr, const std::vector<std::int64_t>& orders) {
  int copied = 0;
  unit(tr, [&] {
    for (std::int64_t pedido : orders) {
      db::Query line(tr, "linenota");
      line.setSql("select first 1 nota,tpambnota from itenspedido where pedido=:p order by codigo");
      line.setParam("p", pedido);
      line.open();
      // Only the line with the lowest codigo is looked at. An order without lines, or whose first
      // line has no invoice number, is passed over and not counted.
      if (line.isEmpty() || line.fieldByName("NOTA").isNull() || line.fieldByName("NOTA").asInt64() <= 0) continue;
      // The titles take the line's invoice whole: its number and its environment.
      db::execute(tr, "update contarec set nota=:n,tpambnota=:t where pedido=:p and (nota=0 or nota is null)",
                  {{"n", line.fieldByName("NOTA").value()}, {"t", line.fieldByName("TPAMBNOTA").value()}, {"p", pedido}});
      ++copied;
    }
  });
  return copied;
}

// Only blanks at the ends are dropped: " 0123 " gives 123, while "12-3" and "12 3" give nothing.
// "0" is accepted and is the number with which setOrderCoupon clears a coupon.
std::optional<std::int64_t> parseCoupon(std::string_view typed) {
  const auto b = typed.find_first_not_of(' ');
  if (b == std::string_view::npos) return std::nullopt;
  const std::string_view t = typed.substr(b, typed.find_last_not_of(' ') - b + 1);
  // Eighteen digits always fit in 64 bits, so stoll cannot throw for range; nineteen might not.
  // The unsigned char parameter matters because isdigit is undefined for negative values, such as
  // accented letters can have.
  if (t.size() > 18 || !std::all_of(t.begin(), t.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
    return std::nullopt;
  return std::stoll(std::string(t));
}

// The titles are locked before anything is checked, so that the answers about sends and other
// coupons still hold when the number is written.
std::string setOrderCoupon(db::Transaction& tr, std::int64_t pedido, std::int64_t receivable, std::int64_t cupom) {
  db::Savepoint sp(tr);
  const finance::OrderTitle title{receivable, pedido};
  finance::lockSales(tr, {&title, 1});
  // A send recorded on the sale before its titles were locked here.
  for (const finance::CouponSend& send : finance::couponSendsOf(tr, {&title, 1})) {
    sp.rollback();
    return finance::couponSendMessage(send);
  }
  // A sale has one coupon: another number on another of its titles is a
  // second fiscal document of it, whichever device issued it.
  if (cupom > 0 && pedido > finance::kStockAdjustmentOrder) {
    // Null, 0 and the same number are no obstacle. If another title of the order has coupon 77,
    // typing 77 passes and 78 is refused.
    const db::Value other = db::selectValue(
        tr,
        "select first 1 cupom from contarec where pedido=:p and codigo<>:r and coalesce(cupom, 0) not in (0, :c) "
        "order by codigo",
        {{"p", pedido}, {"r", receivable}, {"c", cupom}});
    if (!db::isNull(other)) {
      sp.rollback();
      return "O pedido " + std::to_string(pedido) + " já tem o cupom " + std::to_string(db::toInt64(other)) +
             " em outro título: um pedido tem um só cupom. Nada foi gravado.";
    }
  }
  db::execute(tr, "update itenspedido set cupom=:c where pedido=:p", {{"c", cupom}, {"p", pedido}});
  // A number cleared leaves the whole sale, as it leaves its lines: kept on
  // another title, the coupon would still stand while the lines no longer
  // say so, and the sale's lines could then be deleted under it.
  if (cupom == 0 && pedido > finance::kStockAdjustmentOrder)
    db::execute(tr, "update contarec set cupom=0 where pedido=:p and coalesce(cupom, 0)<>0", {{"p", pedido}});
  // Needed when clearing too: for order 1 or below the sale-wide update above is skipped, and this
  // is what resets the title.
  db::execute(tr, "update contarec set cupom=:c where codigo=:r", {{"c", cupom}, {"r", receivable}});
  tr.commitRetaining();
  sp.endedByCommit();
  return {};
}

// The documents are read in the same unit as the update. On a refusal the return leaves only the
// lambda, so unit still commits, with nothing written.
std::string setOrderCompany(db::Transaction& tr, std::int64_t pedido, std::int64_t empresa) {
  std::string held;
  unit(tr, [&] {
    // A paper invoice takes its own lines only; a coupon, or an NF-e (its key
    // on the sale's titles), covers the whole sale.
    if (pedido > finance::kStockAdjustmentOrder) {
      const finance::SaleDocuments d = finance::saleDocuments(tr, pedido);
      if (d.cupom > 0 || !d.chave.empty()) held = finance::documentedSaleRefusal(tr, pedido);
    }
    if (!held.empty()) return;
    db::execute(tr, "update itenspedido set empresa=:e where pedido=:p and (nota=0 or nota is null)",
                {{"e", empresa}, {"p", pedido}});
  });
  return held;
}

// Unlike the reset in toggleListedMarks, this one also reaches lines with vd 'C', and it leaves
// the marks as they are.
void restoreSaleValues(db::Transaction& tr, std::int64_t pedido) {
  unit(tr, [&] {
    db::execute(tr,
                "update itenspedido set unitario2=unitario,total2=total,qtde2=qtde where pedido=:p and (nota=0 or "
                "nota is null)",
                {{"p", pedido}});
  });
}

// The lock on the titles keeps two terminals from each drawing a contract for the same order: the
// second cannot take the rows while the first holds them.
std::optional<std::int64_t> rentalContract(db::Transaction& tr, std::int64_t pedido) {
  std::optional<std::int64_t> contract;
  unit(tr, [&] {
    db::Query q(tr, "rentaltitles");
    q.setSql("select first 2 codigo,contrato from contarec where pedido=:p order by pedido,codigo with lock");
    q.setParam("p", pedido);
    q.open();
    if (q.isEmpty()) return;
    std::int64_t number = q.fieldByName("CONTRATO").asInt64();
    // Zero or a negative number counts as no contract. The new number is also the key of the
    // retornobco row inserted for it.
    if (number <= 0) {
      number = db::toInt64(db::selectValue(tr, "select gen_id(RETORNOBANCO,1) from rdb$database"));
      std::string padded = std::to_string(number);
      // Pads to six digits: 42 becomes "000042", while 1234567 stays whole. Without the size test
      // the unsigned subtraction would wrap round to a huge count.
      if (padded.size() < 6) padded.insert(0, 6 - padded.size(), '0');
      db::execute(tr, "insert into retornobco (codigo,motivo) values (:c,:m)",
                  {{"c", number}, {"m", "Contrato " + padded}});
    }
    // Goes back to the first row, already read above for its CONTRATO, so that both titles end up
    // with the same number even if the second had another.
    for (q.first(); !q.eof(); q.next())
      db::execute(tr, "update contarec set contrato=:n where codigo=:c",
                  {{"n", number}, {"c", q.fieldByName("CODIGO").asInt64()}});
    contract = number;
  });
  return contract;
}

}  // namespace lumenar::invoices
