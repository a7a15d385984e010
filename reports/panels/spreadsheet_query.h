#pragma once
// The yearly spreadsheet as data: thirteen month boundaries counted from
// today (forward on the due-date basis, backward otherwise), twelve monthly
// columns and their total per client (receivables) or supplier (payables),
// only conditions that count as revenue. Boundaries, codes, the city and
// the name pattern are bound parameters.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/datetime.h"
#include "reports/layout_run.h"

namespace lumenar::reports {

enum class SheetBasis { Emissao, Vencimento, Baixa };
enum class SheetOrder { Alfabetica, TotalDecrescente, TotalCrescente };

// pvm[0] is pvm01 .. pvm[12] pvm13 (today); pvm[13] the fourteenth boundary,
// one month beyond pvm01, which no column uses.
struct MonthBoundaries {
  std::array<Date, 14> pvm{};
};

MonthBoundaries monthBoundaries(Date today, SheetBasis basis);
// "mm/yyyy" of each column's lower bound, lm01..lm12.
std::array<std::string, 12> monthCaptions(const MonthBoundaries& b, SheetBasis basis);

struct SheetInput {
  bool purchases = false;
  SheetBasis basis = SheetBasis::Vencimento;
  SheetOrder order = SheetOrder::Alfabetica;
  std::optional<std::int64_t> seller, classKey, sector;
  std::string city;  // the city's name as its lookup shows it; empty: any
  std::string name;  // part of the name, anywhere
  Date today{};
};

LayoutQuery buildSheetQuery(const SheetInput& in);

}  // namespace lumenar::reports
