// The pending quotes' instalments spread over four month columns: the
// current month and the three after it, each in its own year, so an
// instalment of January of another year never counts in this January.
#include <array>
#include <memory>

#include "platform/db/value.h"
#include "reports/financial/forecast_layouts.h"

namespace lumenar::reports::financial {

namespace {

constexpr int kColumns = 4;
constexpr int kInstalments = 12;

std::string two(int k) { return (k < 10 ? "0" : "") + std::to_string(k); }

}  // namespace

void previcompraHandlers(report::Report& r, FinancialRun& fr) {
  auto totals = std::make_shared<std::array<Decimal, kColumns>>();
  // The columns as (year × 12 + month − 1), from the run's today.
  std::array<int, kColumns> columns{};
  const int first = static_cast<int>(fr.today.year()) * 12 + static_cast<int>(static_cast<unsigned>(fr.today.month())) - 1;
  for (int c = 0; c < kColumns; ++c) columns[c] = first + c;
  r.setHandler("bdorcamentoBeforePrint", [totals, columns](report::PrintEvent& ev) {
    std::array<Decimal, kColumns> values{};
    for (int k = 1; k <= kInstalments; ++k) {
      const db::Value& due = ev.value("VC" + two(k));
      if (db::isNull(due)) continue;
      const Date d = db::toDate(due);
      const int month = static_cast<int>(d.year()) * 12 + static_cast<int>(static_cast<unsigned>(d.month())) - 1;
      for (int c = 0; c < kColumns; ++c)
        if (columns[c] == month) values[c] += money(ev, "VL" + two(k));
    }
    for (int c = 0; c < kColumns; ++c) {
      ev["vmes" + std::to_string(c + 1)].text = masked(kMoney, values[c]);
      (*totals)[c] += values[c];
    }
  });
  r.setHandler("bdtotalBeforePrint", [totals](report::PrintEvent& ev) {
    for (int c = 0; c < kColumns; ++c) ev["tmes" + std::to_string(c + 1)].text = masked(kMoney, (*totals)[c]);
  });
}

}  // namespace lumenar::reports::financial
