#pragma once
// What the reports subsystem shares between its window, its panels and the
// layouts that print for them: the unit switches the layouts read
// (vquitacomissao, vtipoconsumo), the running totals the layouts' bands keep
// across bands, and the table of layouts a panel previews by name.
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"
#include "reports/layout_run.h"
#include "reports/stock/totals.h"

namespace lumenar::reports {

namespace financial {
class PrintWrites;
}

// The layouts' running money totals: cleared by the window on each
// activation and by a panel before it previews, added to by the bands.
struct RunningTotals {
  std::array<double, 8> money{};
  std::array<double, 14> values{};
  int counter = 0;
  void clear() { *this = RunningTotals{}; }
};

// A layout's preview over what a panel hands it. Installed per layout name by
// the subsystem that draws the layout; a name without one says the window is
// not available yet.
using LayoutPreview = std::function<void(const LayoutRun&)>;

struct ReportsState {
  // "s": the commission layouts pay off what they print; "n" otherwise.
  std::string vquitacomissao = "n";
  // The consumption panel's side: "c" sales, "f" purchases ("d" when reset).
  std::string vtipoconsumo = "d";
  RunningTotals totals;
  // Captions of the financial layouts that the window clears on activation
  // (impvlctotg, totgpo, totocorre), read by the layouts that print them.
  std::map<std::string, std::string, std::less<>> layoutCaptions;
  // The financial, stock and administrative layouts by name ("previsao",
  // "comissao", "planilhavda").
  std::map<std::string, LayoutPreview, std::less<>> layouts;
  // The writes the financial layouts make while they print, one unit per
  // panel run (the commission pay-off); null outside such a run.
  financial::PrintWrites* printWrites = nullptr;
  // The date and time the financial layouts print and judge by; the clock
  // when empty (tests fix it).
  std::optional<Timestamp> now;
  // The stock layouts' running totals (fixed-point), cleared as each preview starts.
  stock::StockTotals stockTotals;
  // The cash flow's revenue sums (twelve months and the total), saved by its
  // revenue pass for the expense pass that follows; zero until one ran.
  std::array<Decimal, 13> cashFlowRevenues{};
  // The discounts of the pending titles last printed, spent by the list of
  // their orders' items that follows.
  Decimal pendingDiscounts{};
};

}  // namespace lumenar::reports
