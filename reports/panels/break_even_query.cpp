/*
 * Computes the break-even columns day by day with sum queries over receivables and payables. The
 * SQL texts are composed once, with the company and settlement conditions already in them, and
 * then run for each day with different dates. The running balance starts at zero and carries over
 * from one day to the next, so the days must be worked out in order.
 */
#include "reports/panels/break_even_query.h"

#include <chrono>
#include <string>

#include "platform/db/statement.h"
#include "platform/db/value.h"

namespace lumenar::reports {
namespace {

// The fragments carry blanks at both ends because they are joined between other pieces of SQL.
// Geral adds nothing.
const char* titlesFragment(TitleStatus s, bool payables) {
  switch (s) {
    case TitleStatus::Quitados:
      return payables ? " and contapag.baixa is not null " : " and contarec.baixa is not null ";
    case TitleStatus::Pendentes:
      return payables ? " and contapag.baixa is null " : " and contarec.baixa is null ";
    case TitleStatus::Geral:
      break;
  }
  return "";
}

// vemp is bound only when a company is given, the same condition under which the SQL texts contain
// :vemp; the two must stay in step. A sum over no rows comes back null and counts as zero.
Decimal sum(db::Transaction& tr, const std::string& sql, const BreakEvenInput& in, Date from, Date to) {
  db::NamedValues params{{"ini", from}, {"fim", to}};
  if (in.company) params.emplace_back("vemp", *in.company);
  const db::Value v = db::selectValue(tr, sql, params);
  return db::isNull(v) ? Decimal{} : db::toDecimal(v, 2);
}

bool monday(Date d) { return std::chrono::weekday{std::chrono::sys_days{d}} == std::chrono::Monday; }

}  // namespace

std::array<BreakEvenDay, kBreakEvenDays> computeBreakEven(db::Transaction& tr, const BreakEvenInput& in,
                                                          const std::function<void(int)>& progress) {
  const std::string recCompany = in.company ? " and contarec.empresa=:vemp " : "";
  const std::string pagCompany = in.company ? " and contapag.empresa=:vemp " : "";
  const std::string qevfatura3 =
      "select sum(contarec.valor) total from contarec,condpagto where contarec.vencto>=:ini and "
      "contarec.vencto<=:fim and contarec.condpagto=condpagto.codigo and condpagto.receita='S'" +
      std::string(titlesFragment(in.status, false)) + recCompany;
  const std::string qevfatura4 =
      "select sum(contapag.valor) total from contapag,condpagto where vencto>=:ini and vencto<=:fim and "
      "contapag.condpagto=condpagto.codigo and condpagto.receita='S'" +
      std::string(titlesFragment(in.status, true)) + pagCompany;
  // Cash sales: issued, due and settled on one day; the titles filter does not apply.
  const std::string cashSales =
      "select sum(contarec.valor) total from contarec,condpagto where contarec.emissao>=:ini and "
      "contarec.emissao<=:fim and contarec.emissao=contarec.vencto and contarec.condpagto=condpagto.codigo and "
      "condpagto.receita='S' and contarec.emissao=contarec.baixa " + recCompany;
  std::array<BreakEvenDay, kBreakEvenDays> days{};
  Decimal balance;
  for (int i = 0; i < kBreakEvenDays; ++i) {
    // An empty std::function would throw when called, hence the test.
    if (progress) progress(i);
    BreakEvenDay& d = days[static_cast<std::size_t>(i)];
    d.date = addDays(in.today, i);
    // Monday's column also holds the weekend just past.
    const Date from = i == 0 && in.foldWeekend && monday(in.today) ? addDays(in.today, -2) : d.date;
    // Only the first column can be widened: with today a Monday the 10th it covers the 8th to the
    // 10th. A later Monday follows a day that has its own column and would be counted twice.
    d.receivables = sum(tr, qevfatura3, in, from, d.date);
    d.payables = sum(tr, qevfatura4, in, from, d.date);
    // The window slides with the column, from 30 to 15 days before it. For the last column, 15
    // days ahead, it ends today, so it never reaches into the future. A total of 1500.00 gives
    // 100.00.
    if (in.estimate)
      d.estimate = sum(tr, cashSales, in, addDays(d.date, -30), addDays(d.date, -15))
                       .divide(Decimal::fromInt(15), 2, Decimal::Rounding::HalfEven);
    // A day of 100 + 20 - 50 leaves 70; a next day of 0 + 20 - 100 brings the balance to -10.
    balance += d.receivables + d.estimate - d.payables;
    d.balance = balance;
  }
  return days;
}

}  // namespace lumenar::reports
