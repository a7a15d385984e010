/*
 * Builds the SQL and parameters of a twelve-month grid of totals per client or supplier, and the
 * headings of its columns. monthBoundaries turns today into a chain of dates, buildSheetQuery sets
 * each month column between two neighbouring dates, and monthCaptions reads the same chain for the
 * headings. Query and headings agree only when both are given the same day and basis. Nothing here
 * runs a query.
 */
#include "reports/panels/spreadsheet_query.h"

#include <chrono>
#include <cstdio>

#include "core/login/login_text.h"
#include "platform/db/sql_text.h"

namespace lumenar::reports {
namespace {

constexpr std::size_t kNameChars = 60;

// The next first day of a month from day, stepping one day at a time in the
// direction given; day itself counts when inclusive.
Date firstOfMonth(Date day, int step, bool inclusive) {
  // From 15/03/2024 a step of -1 gives 01/03/2024. From 01/03/2024 it gives that same day when
  // inclusive and 01/02/2024 when not.
  Date d = inclusive ? day : addDays(day, step);
  while (d.day() != std::chrono::day{1}) d = addDays(d, step);
  return d;
}

std::string pvmName(int index) {  // 0 -> "pvm01"
  char name[8];
  std::snprintf(name, sizeof name, "pvm%02d", index + 1);
  return name;
}

const db::OrderBy& sheetOrders(bool purchases) {
  static const db::OrderBy sales{{"Alfabética", "clientes.nome,contarec.codcli"},
                                 {"Total decrescente", "total desc"},
                                 {"Total crescente", "total"}};
  static const db::OrderBy buys{{"Alfabética", "fornecedor.nome,contapag.codcli"},
                                {"Total decrescente", "total desc"},
                                {"Total crescente", "total"}};
  return purchases ? buys : sales;
}

}  // namespace

// For 15/03/2024 on the due-date basis pvm[12] is that day, pvm[11] 01/04/2024 and pvm[0]
// 01/03/2025. On the other two, pvm[11] is 01/03/2024 and pvm[0] 01/04/2023.
MonthBoundaries monthBoundaries(Date today, SheetBasis basis) {
  const bool forward = basis == SheetBasis::Vencimento;
  const int step = forward ? 1 : -1;
  MonthBoundaries b;
  b.pvm[12] = today;
  b.pvm[11] = firstOfMonth(today, step, true);
  // Each start is already a first of a month, so an inclusive search would return it again and
  // never leave that month.
  for (int i = 10; i >= 0; --i) b.pvm[static_cast<std::size_t>(i)] = firstOfMonth(b.pvm[static_cast<std::size_t>(i) + 1], step, false);
  b.pvm[13] = firstOfMonth(b.pvm[0], step, false);
  return b;
}

// With today at 15/03/2024 the headings run from 03/2024 to 02/2025 on the due-date basis, and
// from 03/2024 back to 04/2023 otherwise.
std::array<std::string, 12> monthCaptions(const MonthBoundaries& b, SheetBasis basis) {
  std::array<std::string, 12> out;
  for (int i = 0; i < 12; ++i) {
    // Column i+1 starts at pvm(13-i) on the due-date basis, pvm(12-i) otherwise.
    const Date lower = b.pvm[static_cast<std::size_t>(basis == SheetBasis::Vencimento ? 12 - i : 11 - i)];
    char text[16];
    std::snprintf(text, sizeof text, "%02u/%04d", static_cast<unsigned>(lower.month()), static_cast<int>(lower.year()));
    out[static_cast<std::size_t>(i)] = text;
  }
  return out;
}

LayoutQuery buildSheetQuery(const SheetInput& in) {
  const std::string t = in.purchases ? "contapag" : "contarec";
  const std::string p = in.purchases ? "fornecedor" : "clientes";
  // Indexed by SheetBasis, so the names must keep the order of that enum.
  static const char* const kColumns[] = {"emissao", "vencto", "baixa"};
  const std::string col = t + "." + kColumns[static_cast<int>(in.basis)];
  const bool due = in.basis == SheetBasis::Vencimento;
  // The lower date is included and the upper one is not, so a row dated on a boundary falls in one
  // column only.
  const auto window = [&](int lower, int upper) {
    return col + ">=:" + pvmName(lower) + " and " + col + "<:" + pvmName(upper);
  };
  const auto column = [&](int lower, int upper, const std::string& alias) {
    // A CASE without a match gives null, and so does the sum of nulls; coalesce turns an empty
    // month into 0.
    return "coalesce(SUM(CASE When " + window(lower, upper) + " and " + t + ".codcli=" + p + ".codigo Then " + t +
           ".valor  End ),0) as " + alias;
  };
  std::string sql = "select " + t + ".codcli," + p + ".nome,";
  for (int i = 0; i < 12; ++i) {
    char alias[8];
    std::snprintf(alias, sizeof alias, "mes%02d", i + 1);
    // The indices swap because a lower index is a later date on the due-date basis and an earlier
    // one otherwise.
    sql += due ? column(12 - i, 11 - i, alias) : column(11 - i, 12 - i, alias);
    sql += ",";
  }
  const std::string total = due ? window(12, 0) : window(0, 12);
  sql += due ? column(12, 0, "total") : column(0, 12, "total");
  // The whole span is also a row condition, so a client or supplier with no entry in it gets no
  // line at all.
  sql += " from " + t + ", " + p + ", condpagto where " + t + ".codcli=" + p + ".codigo and (" + total + ")  and " + t +
         ".condpagto=condpagto.codigo and condpagto.receita='S' ";
  LayoutQuery q;
  q.name = "qnomes";
  const MonthBoundaries b = monthBoundaries(in.today, in.basis);
  for (int i = 0; i < 13; ++i) q.params.emplace_back(pvmName(i), b.pvm[static_cast<std::size_t>(i)]);
  if (in.seller) {
    sql += " and " + t + ".vendedor=:vvend ";
    q.params.emplace_back("vvend", *in.seller);
  }
  if (in.classKey) {
    sql += " and " + p + ".tipo=:vtipo ";
    q.params.emplace_back("vtipo", *in.classKey);
  }
  // Sector and city are columns of clientes, which the purchases statement does not join.
  if (!in.purchases && in.sector) {
    sql += " and clientes.setorend=:vsetor ";
    q.params.emplace_back("vsetor", *in.sector);
  }
  if (!in.purchases && !in.city.empty()) {
    sql += " and clientes.cidade=:vcidade ";
    q.params.emplace_back("vcidade", in.city);
  }
  const std::string typed = core::login::trimmed(in.name);
  if (!typed.empty()) {
    sql += " and upper(" + p + ".nome)" + db::likeClause("vnome", kNameChars);
    q.params.emplace_back("vnome", db::likeParameter(typed, true, kNameChars));
  }
  // Follows the order of SheetOrder, and each caption must match one in sheetOrders, where the
  // clause is picked by caption.
  static const char* const kOrder[] = {"Alfabética", "Total decrescente", "Total crescente"};
  sql += " and " + p + ".codigo>0 group by " + p + ".nome," + t + ".codcli" +
         sheetOrders(in.purchases).clause(kOrder[static_cast<int>(in.order)]);
  q.sql = sql;
  return q;
}

}  // namespace lumenar::reports
