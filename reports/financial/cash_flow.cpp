// The cash flow: one line per sub-account with its twelve months and total,
// account and group sums, printed twice by its panel. The revenue pass saves
// its report sums; the expense pass prints "Total Fluxo Caixa", the saved
// revenues minus its own sums, month by month.
#include <array>
#include <memory>

#include "reports/financial/forecast_layouts.h"
#include "reports/state.h"

namespace lumenar::reports::financial {

namespace {

constexpr int kCells = 13;  // twelve months and the total
using Row = std::array<Decimal, kCells>;

std::string cell(const char* prefix, int i) {
  if (i == kCells - 1) return std::string(prefix) + "tot";
  return prefix + std::string(i < 9 ? "0" : "") + std::to_string(i + 1);
}

// A line, an account or a group prints when its total is above zero, or zero
// with "Imprimir aplicação com valor zero"; a negative total never.
bool printed(const Decimal& total, bool zeros) { return total > Decimal() || (total.isZero() && zeros); }

void show(report::PrintEvent& ev, const char* prefix, const Row& row, const char* mask) {
  for (int i = 0; i < kCells; ++i) ev[cell(prefix, i)].text = masked(mask, row[i]);
}

}  // namespace

void fluxocaixaHandlers(report::Report& r, FinancialRun& fr) {
  struct Sums {
    Row account{}, group{}, all{};
  };
  auto s = std::make_shared<Sums>();
  const bool zeros = fr.checked("fluop1");
  const bool revenues = fr.option("fluxo") == "Receitas";
  std::array<Decimal, kCells>& saved = fr.state.cashFlowRevenues;
  if (revenues) saved = Row{};
  r.element("lfluxo").visible = !revenues;
  for (int i = 0; i < kCells; ++i) r.element(cell("fx", i)).visible = !revenues;

  r.setHandler("bdfluxoBeforePrint", [s, zeros](report::PrintEvent& ev) {
    Row row{};
    for (int i = 0; i < kCells - 1; ++i) row[i] = money(ev, cell("MES", i));
    row[kCells - 1] = money(ev, "TOTALFLX");
    for (int i = 0; i < kCells; ++i) {
      s->account[i] += row[i];
      s->group[i] += row[i];
      s->all[i] += row[i];
    }
    ev.band.height = printed(row[kCells - 1], zeros) ? 16 : 0;
    show(ev, "fl", row, kMoney);
  });
  r.setHandler("bdtotcontaBeforePrint", [s, zeros](report::PrintEvent& ev) {
    ev.band.height = printed(s->account[kCells - 1], zeros) ? 16 : 0;
    show(ev, "tc", s->account, kMoney);
    s->account = Row{};
  });
  r.setHandler("bdtotgrupoBeforePrint", [s, zeros](report::PrintEvent& ev) {
    ev.band.height = printed(s->group[kCells - 1], zeros) ? 16 : 0;
    show(ev, "tg", s->group, kMoney);
    s->group = Row{};
  });
  r.setHandler("bdtotalBeforePrint", [s, revenues, &saved](report::PrintEvent& ev) {
    show(ev, "tf", s->all, kMoney);
    if (revenues) {
      saved = s->all;
      return;
    }
    Row flow{};
    for (int i = 0; i < kCells; ++i) flow[i] = saved[i] - s->all[i];
    show(ev, "fx", flow, kLargest);
  });
}

}  // namespace lumenar::reports::financial
