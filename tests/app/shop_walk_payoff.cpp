// The commission pay-off as the walk books it (shop_walk_titles.h): the
// report's lines read off its pages, the titles they name, the book written.
#include <map>
#include <set>
#include <tuple>

#include "platform/db/query.h"
#include "platform/report/page_model.h"
#include "tests/app/shop_walk.h"
#include "tests/app/shop_walk_titles.h"

namespace lumenar::app::walk {
namespace {

// A line's title as the report names it: sale, due date, value.
using LineKey = std::tuple<std::int64_t, std::optional<Date>, std::int64_t>;
// Rescaling to two decimals makes equal amounts compare equal by raw value: 12.5 and 12.50 both
// give 1250.
LineKey keyOf(const PayOffLine& l) { return {l.pedido, l.vencto, l.valor.rescaled(2).raw()}; }

// The seller's titles that fit a printed line (more than one only when two
// instalments share sale, due date and value).
std::vector<std::int64_t> titlesOf(Clerk& c, std::int64_t seller, const PayOffLine& l) {
  db::Query q(c.w.tr(), "linhacomissao");
  // A sale number of 0 also matches titles whose pedido is null, and a missing due date needs "is
  // null" because "=" never matches null.
  q.setSql(std::string("select codigo from contarec where vendedor=:s and coalesce(pedido, 0)=:p and valor=:v and ") +
           (l.vencto ? "vencto=:d" : "vencto is null") + " order by codigo");
  q.setParam("s", seller);
  q.setParam("p", l.pedido);
  q.setParam("v", l.valor.rescaled(2));
  if (l.vencto) q.setParam("d", *l.vencto);
  std::vector<std::int64_t> out;
  for (q.open(); !q.eof(); q.next()) out.push_back(q.fieldByName("CODIGO").asInt64());
  return out;
}

}  // namespace

std::vector<PayOffLine> payOffLines(const report::PageModel& pages) {
  std::vector<PayOffLine> out;
  for (int print : pages.printsOf("bdcomissao")) {
    PayOffLine l;
    l.pedido = std::atoll(pages.text(print, "pedido").c_str());
    l.vencto = parseBr(pages.text(print, "vencto"));
    // A value that does not parse counts as zero, and the line is still kept.
    l.valor = Decimal::parse(pages.text(print, "valor")).value_or(Decimal());
    l.status = pages.text(print, "prazo");
    out.push_back(std::move(l));
  }
  return out;
}

// Checks the listed lines against titles already paid and, only when `paid` is true, records the
// payment; otherwise the book's payments and totals stay as they were.
void bookPayOff(Clerk& c, std::int64_t seller, const std::vector<PayOffLine>& lines, bool paid) {
  test::PayoffBook& payoff = c.book().payoffBook;
  std::map<LineKey, std::vector<const PayOffLine*>> byKey;
  // The map points into `lines`, which must stay unchanged while it is in use.
  for (const PayOffLine& l : lines) byKey[keyOf(l)].push_back(&l);
  const int number = paid ? ++payoff.payOffs : 0;
  Decimal released;
  for (const auto& [key, listed] : byKey) {
    std::vector<std::int64_t> unpaid, again;
    for (std::int64_t t : titlesOf(c, seller, *listed.front())) (payoff.paid.contains(t) ? again : unpaid).push_back(t);
    // Twin titles are told apart only by count: with two titles, one already paid, one listed line
    // fits the unpaid one, but two listed lines exceed it and raise the fault.
    if (listed.size() > unpaid.size() && !again.empty())
      c.fault("a quitação de comissões do vendedor " + std::to_string(seller) + " listou a comissão do título " +
              std::to_string(again.front()) + " (pedido " + std::to_string(listed.front()->pedido) + ", " +
              brMoney(listed.front()->valor) + "), que a quitação " + std::to_string(payoff.paid.at(again.front())) +
              " já pagou");
    if (!paid) continue;
    std::size_t next = 0;
    for (const PayOffLine* l : listed) {
      // Lines with another status release no money and leave their title unpaid.
      if (l->status != "Ok") continue;
      released += l->valor;
      // Titles are taken in code order, one per "Ok" line; the line's value counts in `released`
      // even when no unpaid title is left.
      if (next < unpaid.size()) payoff.paid[unpaid[next++]] = number;
    }
  }
  if (!paid) return;
  c.book().commission[seller].titles += released.rescaled(2);
  c.did("a quitação " + std::to_string(number) + " pagou " + brMoney(released) + " em títulos do vendedor " +
        std::to_string(seller));
}

void statusSet(Clerk& c, const std::vector<std::int64_t>& titles, const std::string& letter) {
  // Any letter but "Q" forgets the titles' earlier pay-off, so a later report may list them again
  // without a fault.
  if (letter == "Q") return;
  for (std::int64_t t : titles) c.book().payoffBook.paid.erase(t);
}

}  // namespace lumenar::app::walk
