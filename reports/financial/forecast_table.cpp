// The table of the forecast layouts.
#include <array>

#include "reports/financial/forecast_layouts.h"

namespace lumenar::reports::financial {
namespace layouts {
extern const char* const kPrevisao;
extern const char* const kCentrocusto;
}  // namespace layouts

std::span<const FinancialLayout> forecastLayouts() {
  static const std::array<FinancialLayout, 2> table{{
      {"previsao", layouts::kPrevisao, "Previsão financeira", {"tarq"}, {"qprevisao"}, previsaoHandlers},
      {"centrocusto",
       layouts::kCentrocusto,
       "Lançamentos por centro de custo",
       {"bdtitccper"},
       {"qprevisao"},
       centrocustoHandlers},
  }};
  return table;
}

}  // namespace lumenar::reports::financial
