// The table of the forecast layouts.
#include <array>

#include "reports/financial/forecast_layouts.h"

namespace lumenar::reports::financial {
namespace layouts {
extern const char* const kPrevisao;
extern const char* const kCentrocusto;
extern const char* const kPrevicompra;
extern const char* const kPlanilhavda;
extern const char* const kFluxocaixa;
extern const char* const kRelpis;
extern const char* const kImpostoorc;
extern const char* const kCcitens;
extern const char* const kFatliquido;
extern const char* const kPtoequilibrio;
extern const char* const kVdadiaria;
}  // namespace layouts

std::span<const FinancialLayout> forecastLayouts() {
  static const std::array<FinancialLayout, 11> table{{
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
      // The spreadsheet groups and sums exactly the rows its panel hands it.
      {"planilhavda", layouts::kPlanilhavda, "", {"platitulo"}, {"qnomes"}, {}},
      // Its run says which pass it is: option "fluxo", "Receitas" or "Despesas".
      {"Fluxocaixa", layouts::kFluxocaixa, "Fluxo de caixa", {"titfluxo"}, {"qfluxo"}, fluxocaixaHandlers},
      {"relpis", layouts::kRelpis, "Totalização de Pis e Cofins", {"titpiscofins"}, {"qpis"}, relpisHandlers},
      {"impostoorc", layouts::kImpostoorc, "Totalização de orçamentos", {"titorca"}, {"qorc"}, impostoorcHandlers},
      // Its panel hands the export file (option "edtxt", empty for none) and the
      // file's first line ("edtxtcab").
      {"ccitens", layouts::kCcitens, "Rateio por centro de custo", {"titccitens"}, {"qselegraf"}, ccitensHandlers},
      {"fatliquido",
       layouts::kFatliquido,
       "Faturamento líquido por regime de caixa",
       {"titfatliquido"},
       {"qfatliqui"},
       fatliquidoHandlers},
      // The break-even grid reads no data: its caller fills its eighty labels.
      {"ptoequilibrio", layouts::kPtoequilibrio, "Ponto de equilíbrio", {"titptoeq"}, {}, {}},
      // Options: chkmargem, chkvlmargem, chkconfig and prevfim (dd/mm/yyyy).
      {"vdadiaria", layouts::kVdadiaria, "", {"titvdadia", "titvdadiaria"}, {"qprevisao"}, vdadiariaHandlers},
  }};
  return table;
}

}  // namespace lumenar::reports::financial
