/*
 * Cuts the past into twelve adjoining periods and builds the statement that sums each product's
 * quantity in every one. Thirteen boundary dates come first, newest at index 0, while the
 * parameters and captions count from the oldest; the index 12 - i turns one order into the other
 * and must be kept in both places. Each period includes its start and excludes its end, so a sale
 * on a boundary counts once, in the later period.
 */
#include "reports/panels/sales_average_query.h"

#include <cstdio>

namespace lumenar::reports {
namespace {

using namespace std::chrono;

Date firstOfMonth(Date d) { return Date{d.year(), d.month(), day{1}}; }

// ":pvm00" .. ":pvm12"; pvm00 is the oldest boundary.
std::string param(int i) {
  char name[8];
  std::snprintf(name, sizeof name, "pvm%02d", i);
  return name;
}

// Lines marked 'V' add and 'D' subtract: 10 and 3 give 7. Other lines yield null, which SUM skips,
// and coalesce turns a period without lines into 0.
std::string periodSum(int from, int to, const char* alias) {
  const std::string span = "itenspedido.datavenda>=:" + param(from) + " and itenspedido.datavenda<:" + param(to) +
                           " and produtos.codigo=itenspedido.produto and itenspedido.vd=";
  return "coalesce(SUM(CASE When " + span + "'V' Then itenspedido.qtde else CASE When " + span +
         "'D' then itenspedido.qtde*(-1) End END),0) as " + alias;
}

}  // namespace

// Today is never counted, as the newest boundary lies before it and is itself excluded. Wednesday
// 15 May 2024 gives 12 May, 5 May and so on by week; by month it gives 1 May, 1 April.
std::array<Date, 13> averageBoundaries(Date today, AveragePeriod kind) {
  std::array<Date, 13> b{};
  if (kind == AveragePeriod::Semanal) {
    // The latest Sunday strictly before today, then a week apart.
    const weekday wd{sys_days{today}};
    // On a Sunday the encoding is 0, which would return today itself, so it goes back a full week.
    const int back = wd.c_encoding() == 0 ? 7 : static_cast<int>(wd.c_encoding());
    b[0] = addDays(today, -back);
    for (std::size_t k = 1; k < b.size(); ++k) b[k] = addDays(b[k - 1], -7);
    return b;
  }
  // The latest first of a month strictly before today.
  b[0] = today.day() == day{1} ? firstOfMonth(Date{sys_days{today} - days{1}}) : firstOfMonth(today);
  // Steps count from the latest month start, not from calendar quarters or years: 15 May 2024 by
  // quarter gives 1 May, 1 February, 1 November 2023.
  const int step = kind == AveragePeriod::Mensal ? 1 : kind == AveragePeriod::Trimestral ? 3
                   : kind == AveragePeriod::Semestral ? 6 : 12;
  for (std::size_t k = 1; k < b.size(); ++k) b[k] = Date{(year_month{b[k - 1].year(), b[k - 1].month()} - months{step}) / day{1}};
  return b;
}

std::array<std::string, 12> averageCaptions(const std::array<Date, 13>& bounds) {
  std::array<std::string, 12> out;
  // Each caption is its period's first day; bounds[0], the excluded end, gets none.
  for (std::size_t k = 0; k < out.size(); ++k) out[k] = toBr(bounds[12 - k]);
  return out;
}

const char* averagePeriodWord(AveragePeriod kind) {
  static const char* const words[] = {" Semanal ", " Mensal ", " Trimestral ", " Semestral ", " Anual "};
  // Indexed by the enumerator's value, so the words must keep the enum's order.
  return words[static_cast<int>(kind)];
}

StockQuery buildSalesAverageQuery(const SalesAverageInput& in) {
  StockQuery out;
  std::string& sql = out.sql;
  sql = "select produtos.nome,itenspedido.produto,marca.nome nmarca,produtos.estoque,";
  for (int k = 1; k <= 12; ++k) {
    // mes01 spans pvm00 to pvm01 and is the oldest period, mes12 the newest.
    char alias[8];
    std::snprintf(alias, sizeof alias, "mes%02d", k);
    sql += periodSum(k - 1, k, alias) + ",";
  }
  sql += periodSum(0, 12, "TOTAL") +
         " from produtos, itenspedido, marca where produtos.codigo=itenspedido.produto and "
         "produtos.marca=marca.codigo and itenspedido.datavenda>=:pvm00 and itenspedido.datavenda<:pvm12";
  // Binds pvm00 to bounds[12] and pvm12 to bounds[0].
  for (int i = 0; i <= 12; ++i) out.params.emplace_back(param(i), in.bounds[static_cast<std::size_t>(12 - i)]);
  // The conditions extend the WHERE clause, so they must be added before the grouping.
  productConditions(sql, out.params, in.product, "produtos");
  keyCondition(sql, out.params, in.vendedor, "itenspedido.vendedor", "pvven");
  keyCondition(sql, out.params, in.empresa, "itenspedido.empresa", "pvemp");
  sql += " group by produtos.nome,itenspedido.produto,marca.nome,produtos.estoque"
         " order by produtos.nome,itenspedido.produto";
  return out;
}

}  // namespace lumenar::reports
