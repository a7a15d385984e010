#pragma once
// The financial layouts: banded reports compiled into the program, each with
// the band handlers that keep what an engine sum cannot give (running totals,
// margins, commissions, status words), previewed by name from the reports
// state's layout table over the statements a panel or another window hands
// in a LayoutRun.
//
// Adding one is a small step: its JSON layout (column captions in a column
// header band, the rest of its bands), a handlers function, and one entry of
// the table (name, title, the subtitle labels its caller fills, the queries
// it reads). The entry gets the common header, the masks, printing, PDF and
// the spreadsheet export of the preview, and a fresh set of running values on
// every preview.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/report/report.h"
#include "reports/layout_run.h"

namespace lumenar::core {
struct Session;
}
namespace lumenar::db {
class Query;
class Transaction;
}

namespace lumenar::reports {
struct ReportsState;
}

namespace lumenar::reports::financial {

// The masks the financial layouts print money with.
inline constexpr const char* kMoney = "#,###,##0.00;-#,###,##0.00;0.00";
inline constexpr const char* kCash = "##,###,##0.00;-##,###,##0.00;0.00";
inline constexpr const char* kBalance = "##,###,##0.00;-#,###,##0.00;0.00";
inline constexpr const char* kLarge = "###,###,##0.00;-##,###,##0.00;0.00";
inline constexpr const char* kLarger = "###,###,##0.00;-###,###,##0.00;0.00";
inline constexpr const char* kLargest = "#,###,###,##0.00;-#,###,###,##0.00;0.00";
inline constexpr const char* kPercent = "##0.0;-##0.00;0.00";

// The spreadsheet format every financial preview offers under "Salvar".
inline constexpr const char* kSpreadsheet = "Planilha Excel";

// Money is read at four places; a rate times a value is kept at six and summed
// unrounded; a value is rounded half-even only where a mask prints it.
inline constexpr int kMoneyPlaces = 4;
inline constexpr int kProductPlaces = 6;
std::string masked(const char* mask, const Decimal& value);
Decimal money(const report::PrintEvent& ev, std::string_view field);
Decimal money(const db::Value& v);
// percent / 100 × value.
Decimal percentOf(const Decimal& percent, const Decimal& value);
// (a / b − 1) × 100 at six places; b must not be zero.
Decimal margin(const Decimal& a, const Decimal& b);
// average = sum / count, or the sum itself when there is no count.
Decimal averageOr(const Decimal& sum, std::int64_t count);
// A settlement date before 01/01/1900 is an empty one: the title is still open.
bool settled(const db::Value& baixa);
// "dd/mm/yyyy", empty for no date.
std::string dateText(const db::Value& v);
std::string text(const report::PrintEvent& ev, std::string_view field);
// The trade name when there is one, else the name.
std::string displayName(const report::PrintEvent& ev, std::string_view tradeName, std::string_view name);

// The writes a layout makes while it prints, one unit of work on a savepoint
// of the shared transaction. The first failure stops the unit: later writes
// are skipped and finish() undoes all of them.
class PrintWrites {
 public:
  explicit PrintWrites(db::Transaction& tr);
  ~PrintWrites();
  PrintWrites(const PrintWrites&) = delete;
  PrintWrites& operator=(const PrintWrites&) = delete;

  // Runs the statement in the unit; gives the rows it touched (0 once failed).
  std::int64_t run(std::string_view sql, const db::NamedValues& params);
  bool failed() const { return failed_; }
  bool lockConflict() const { return lockConflict_; }
  const std::string& error() const { return error_; }
  // Commits the unit (true), or undoes it after a failure (false).
  bool finish();

 private:
  db::Transaction& tr_;
  std::optional<db::Savepoint> savepoint_;
  bool failed_ = false;
  bool lockConflict_ = false;
  bool finished_ = false;
  std::string error_;
};

// What a layout's handlers read while they run: the caller's run (options,
// captions), the writes unit, today, and the messages shown once the pages
// are built (never from inside a band, so the preview never stops halfway).
struct FinancialRun {
  core::Session& session;
  ReportsState& state;
  const LayoutRun& run;
  PrintWrites& writes;
  Date today;
  std::vector<std::string> messages;
  std::int64_t totpedReads = 0;  // the order and seller sums read in this run

  std::string option(std::string_view name) const;
  bool checked(std::string_view name) const { return option(name) == "S"; }
  db::Transaction& tr();
  // A parameter of one of the run's statements (the first that binds it).
  std::optional<db::Value> param(std::string_view name) const;
  // The single-column order and seller sums (`totped`), 0 when empty.
  Decimal totped(std::string_view sql, const db::NamedValues& params);
};

// The seller a run prints for, read once for the run: the panel's choice
// (option "vvend") or the seller its statements bind (vvend).
struct SellerRow {
  bool found = false;
  std::int64_t cod = 0;
  std::string nome;
  Decimal comissao;                        // the seller's fixed percent
  std::string fiva;                        // 'F': the fixed percent on every title
  std::array<Decimal, 6> marI, marF, com;  // margin ranges MARkI..MARkF and their percents COM0k
};
SellerRow readSeller(FinancialRun& fr);
// A system switch of CONFIGURA ("O044"), read once per run; empty when unset.
std::string configSwitch(FinancialRun& fr, std::string_view column);

using Handlers = std::function<void(report::Report&, FinancialRun&)>;

struct FinancialLayout {
  const char* name;                    // "comissao"
  const char* json;                    // the compiled-in layout
  const char* title;                   // the header title; empty when a caller's label gives it
  std::vector<const char*> subtitles;  // header labels the caller fills
  std::vector<const char*> sources;    // the run's queries it reads, the walked one first
  Handlers handlers;
};

// The layout with the common header (mark, support telephone, company, title,
// subtitles, date, time, page n/m, rule) above its own column captions.
report::Layout financialLayout(const FinancialLayout& entry);

// Builds the report over the run (captions, band heights, visibility, group
// and data fields), runs its handlers' setup, lays it out and gives the pages.
// The sources are opened from the run's statements; one the run lacks prints
// empty.
report::PageModel buildPages(FinancialRun& fr, const FinancialLayout& entry);

// Previews the layout modally: the pages are built, the run's messages shown,
// then the preview (printing, PDF, spreadsheet). When no panel run holds a
// writes unit (ReportsState::printWrites), the preview's writes are a unit of
// their own, committed when the preview returns.
void previewFinancial(core::Session& session, ReportsState& state, const FinancialLayout& entry, const LayoutRun& run);

// Puts the entries in the reports state's layout table.
void registerFinancial(core::Session& session, ReportsState& state, std::span<const FinancialLayout> entries);

// The form's reset: the captions the commission closing and the commission by
// title print their totals in, and the occurrences total ("0,00").
void resetFinancialForm(ReportsState& state);

// The commission layouts (titles, items, paid commission, discounts, sellers).
std::span<const FinancialLayout> commissionLayouts();

// The cash desk's sales per seller and adjustments, by name.
void registerCashLayouts(core::Session& session, ReportsState& state);

// The registers' lists: bank slips, received cheques, bank control and the
// receivables listing per client.
std::span<const FinancialLayout> listLayouts();

// A supplier's open payables and the items of their purchases; the supplier
// window's prints (Session::reports.pendenciaf and itenspedpendf).
std::span<const FinancialLayout> supplierPendingLayouts();
void installSupplierPending(core::Session& session, ReportsState& state);

// The staff's sale lines and expenses (reccolabora, despcolabora).
std::span<const FinancialLayout> staffAccountLayouts();

// What clients owe: pending titles, the collection sheet, the items of their
// orders (the clients window's prints, Session::reports.pendencia, fichacobra
// and itenspedpend) and the accumulated debts (reldebitos).
std::span<const FinancialLayout> clientAccountLayouts();
void installClientAccounts(core::Session& session, ReportsState& state);

// The bank tree, credits against debits and a collaborator's occurrences.
std::span<const FinancialLayout> bankAccountLayouts();

// The documents desk's slip and duplicata (Session::reports.boleto4 and
// dppadrao) and the registered-collection slip.
std::span<const FinancialLayout> slipLayouts();
void installSlips(core::Session& session, ReportsState& state);

// The entry of that name in a table (a programming error when missing).
const FinancialLayout& layoutNamed(std::span<const FinancialLayout> table, std::string_view name);

// An open query handed by a window, as a statement of the run.
LayoutQuery layoutQuery(const char* name, db::Query& q);

// Every financial layout, the cash desk's included.
void installFinancialLayouts(core::Session& session, ReportsState& state);

}  // namespace lumenar::reports::financial
