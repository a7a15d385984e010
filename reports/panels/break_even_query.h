#pragma once
// The cash break-even forecast of sixteen days from today: per day the
// receivables and payables due (revenue conditions only), an optional
// revenue estimate from the cash sales of a past window, and the running
// balance of the three. Only reads; sums are fixed-point, an empty sum 0.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"
#include "reports/panels/forecast_query.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::reports {

struct BreakEvenInput {
  Date today{};
  std::optional<std::int64_t> company;
  bool estimate = true;                       // peop1
  TitleStatus status = TitleStatus::Geral;    // peop2 Quitados, peop3 Pendentes, peop4 Geral
  bool foldWeekend = false;                   // peop5
};

struct BreakEvenDay {
  Date date{};
  Decimal receivables, estimate, payables, balance;
};

inline constexpr int kBreakEvenDays = 16;

// The sixteen columns; progress, when given, hears each day's index.
std::array<BreakEvenDay, kBreakEvenDays> computeBreakEven(db::Transaction& tr, const BreakEvenInput& in,
                                                          const std::function<void(int)>& progress = {});

}  // namespace lumenar::reports
