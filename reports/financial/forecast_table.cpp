// The table of the forecast layouts.
#include <array>

#include "reports/financial/forecast_layouts.h"

namespace lumenar::reports::financial {
namespace layouts {
extern const char* const kPrevisao;
}  // namespace layouts

std::span<const FinancialLayout> forecastLayouts() {
  static const std::array<FinancialLayout, 1> table{{
      {"previsao", layouts::kPrevisao, "Previsão financeira", {"tarq"}, {"qprevisao"}, previsaoHandlers},
  }};
  return table;
}

}  // namespace lumenar::reports::financial
