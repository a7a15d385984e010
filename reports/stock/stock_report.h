#pragma once
// The pieces every stock layout shares: the compiled-in layouts by name, the
// common page header (maker's mark, the company's support line and name, the
// title, date, hour and page n/m) added to each layout's header band, and the
// number helpers of the band handlers (fixed-point, never double).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/decimal.h"
#include "platform/report/layout.h"
#include "platform/report/report.h"
#include "reports/stock/requests.h"
#include "reports/stock/totals.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::reports::stock {

// The company columns the common header prints.
struct StockHeading {
  std::string empresa;  // NOME
  std::string suporte;  // SUPORTE
};
StockHeading readStockHeading(db::Transaction& tr, std::int64_t company);

// The layout of that name, its page header band "cabecalho" carrying the
// common header above the layout's own captions (which start at 36 units).
// pagePrefix is what stands before "n/m" ("Pág. " or "Pag.: ").
report::Layout stockLayout(std::string_view name, std::string_view pagePrefix = "Pág. ");
// Adds that common header to a layout of another layout form (the
// administrative layouts share it); a layout without "cabecalho" is left as is.
void addStockHeader(report::Layout& layout, std::string_view pagePrefix);
// Fills the company cells and the title of the common header.
void fillHeading(report::Report& r, const StockHeading& heading, const std::string& title);

// Lays r out over the rows of the caller's statement, on its layout's data
// source. The rows are read forward once: a listing of any length holds one
// row of its statement while it prints. Throws db::DbError when the
// statement fails, report::ReportError when it lacks a column the layout
// prints.
report::PageModel printRows(db::Transaction& tr, const StockQuery& rows, report::Report& r);

// Scale of the values the handlers compute with; products are brought back to it.
inline constexpr int kScale = 4;
Decimal number(const report::PrintEvent& ev, std::string_view field);
std::string text(const report::PrintEvent& ev, std::string_view field);
Decimal times(const Decimal& a, const Decimal& b);
// a / b × 100 (or (a / b − 1) × 100 with minusOne), 0 when b is not above 0.
Decimal percent(const Decimal& a, const Decimal& b, bool minusOne = false);

}  // namespace lumenar::reports::stock

namespace lumenar::reports::stock {
// "NOME;PRODUTO" as the list of a group's key fields.
std::vector<std::string> fieldList(std::string_view fields);
// Clears the totals as the first page's header starts (the layout's page
// header band is "cabecalho"); then runs extra on every page header.
void clearOnFirstPage(report::Report& r, StockTotals& totals, report::Handler extra = {});
}  // namespace lumenar::reports::stock
