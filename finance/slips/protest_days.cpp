#include "finance/slips/protest_days.h"

#include <algorithm>
#include <span>

namespace lumenar::finance::slips {
namespace {

struct DayRange {
  std::int64_t from, to;
};

struct ProtestRule {
  std::string_view bank;
  std::span<const DayRange> accepted;
  std::string_view words;
};

// Segment P, positions 221-223: protest code and days.
constexpr DayRange k001Days[] = {{6, 29}, {35, 35}, {40, 40}};
constexpr DayRange k748Days[] = {{3, 99}};

constexpr ProtestRule kRules[] = {
    {"001", k001Days, "o Banco do Brasil aceita de 6 a 29, 35 ou 40 dias corridos, ou 0 para não protestar"},
    {"748", k748Days, "o Sicredi aceita de 3 a 99 dias, ou 0 para não protestar"},
};

}  // namespace

std::string protestDaysOutside(std::string_view bank, std::int64_t days) {
  if (days == 0) return {};
  const auto rule = std::find_if(std::begin(kRules), std::end(kRules), [&](const ProtestRule& r) { return r.bank == bank; });
  if (rule == std::end(kRules)) return {};
  for (const DayRange& r : rule->accepted)
    if (days >= r.from && days <= r.to) return {};
  return std::string(rule->words);
}

}  // namespace lumenar::finance::slips
