#pragma once
// The sales average's periods and statement: twelve closed periods (weeks,
// months, quarters, half-years or years) ending at the last boundary before
// today, so the unfinished current period never counts; per product sold,
// the net quantity ('V' less 'D') of each period, oldest first, and of the
// whole span. Every filter is a bound key, added only when chosen.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/datetime.h"
#include "reports/panels/stock_filters.h"
#include "reports/stock/requests.h"

namespace lumenar::reports {

enum class AveragePeriod { Semanal, Mensal, Trimestral, Semestral, Anual };

// B0 (the most recent) .. B12 (the oldest): period k (1..12, oldest first)
// is [B(13-k), B(12-k)).
std::array<Date, 13> averageBoundaries(Date today, AveragePeriod kind);

struct SalesAverageInput {
  std::array<Date, 13> bounds{};
  ProductKeys product;
  std::optional<std::int64_t> vendedor, empresa;
};

StockQuery buildSalesAverageQuery(const SalesAverageInput& in);
// The twelve columns' captions: the first day of each period, oldest first.
std::array<std::string, 12> averageCaptions(const std::array<Date, 13>& bounds);
// " Semanal ", " Mensal ", ...
const char* averagePeriodWord(AveragePeriod kind);

}  // namespace lumenar::reports
