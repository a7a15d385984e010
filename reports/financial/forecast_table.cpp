// The table of the forecast layouts.
#include <array>

#include "reports/financial/forecast_layouts.h"

namespace lumenar::reports::financial {
namespace layouts {
extern const char* const kPrevisao;
extern const char* const kCentrocusto;
extern const char* const kPrevicompra;
}  // namespace layouts

std::span<const FinancialLayout> forecastLayouts() {
  static const std::array<FinancialLayout, 3> table{{
      {"previsao", layouts::kPrevisao, "Previsão financeira", {"tarq"}, {"qprevisao"}, previsaoHandlers},
      {"centrocusto",
       layouts::kCentrocusto,
       "Lançamentos por centro de custo",
       {"bdtitccper"},
       {"qprevisao"},
       centrocustoHandlers},
      {"previcompra",
       layouts::kPrevicompra,
       "Totalização de pedido de compra",
       {"titpedcompra"},
       {"qorcamento"},
       previcompraHandlers},
  }};
  return table;
}

}  // namespace lumenar::reports::financial
