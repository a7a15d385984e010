#include "finance/slips/protest_days.h"

#include <algorithm>
#include <span>

#include "finance/slips/remittance_file.h"

namespace lumenar::finance::slips {
namespace {

struct DayRange {
  std::int64_t from, to;
};

struct ProtestRule {
  std::string_view bank, layout;
  std::span<const DayRange> accepted;
  std::string_view words;
};

// The protest days' field holds two digits in every layout written.
constexpr DayRange kFieldDays[] = {{1, 99}};
// Bradesco CNAB 400, instruction "06" (positions 157-160): at least 5 days.
constexpr DayRange k237Cnab400Days[] = {{5, 99}};
// Banco do Brasil 240, code 1 (segment P 221-223): 6 to 29, 35 or 40 calendar days.
constexpr DayRange k001Days[] = {{6, 29}, {35, 35}, {40, 40}};
// Caixa 240: 2 to 90 days (2 to 5 it counts as working days).
constexpr DayRange k104Days[] = {{2, 90}};
// Sicredi 240: at least 3 days (3 and 4 it counts as working days).
constexpr DayRange k748Days[] = {{3, 99}};

constexpr ProtestRule kRules[] = {
    {"237", slips::kCnab400, k237Cnab400Days, "o Bradesco aceita de 5 a 99 dias, ou 0 para não protestar"},
    {"341", slips::kCnab400, kFieldDays, "o arquivo remessa do Itaú leva de 1 a 99 dias, ou 0 para não protestar"},
    {"001", slips::kFebraban240, k001Days,
     "o Banco do Brasil aceita de 6 a 29, 35 ou 40 dias corridos, ou 0 para não protestar"},
    {"033", slips::kFebraban240, kFieldDays,
     "o arquivo remessa do Santander leva de 1 a 99 dias, ou 0 para não protestar"},
    {"104", slips::kFebraban240, k104Days, "a Caixa aceita de 2 a 90 dias, ou 0 para não protestar"},
    {"237", slips::kFebraban240, kFieldDays,
     "o arquivo remessa do Bradesco leva de 1 a 99 dias, ou 0 para não protestar"},
    {"341", slips::kFebraban240, kFieldDays, "o arquivo remessa do Itaú leva de 1 a 99 dias, ou 0 para não protestar"},
    {"748", slips::kFebraban240, k748Days, "o Sicredi aceita de 3 a 99 dias, ou 0 para não protestar"},
    {"756", slips::kFebraban240, kFieldDays,
     "o arquivo remessa do Sicoob leva de 1 a 99 dias, ou 0 para não protestar"},
};

}  // namespace

std::string protestDaysOutside(std::string_view bank, std::string_view layout, std::int64_t days) {
  if (days == 0) return {};
  const auto rule = std::find_if(std::begin(kRules), std::end(kRules),
                                 [&](const ProtestRule& r) { return r.bank == bank && r.layout == layout; });
  if (rule == std::end(kRules)) return {};
  for (const DayRange& r : rule->accepted)
    if (days >= r.from && days <= r.to) return {};
  return std::string(rule->words);
}

}  // namespace lumenar::finance::slips
