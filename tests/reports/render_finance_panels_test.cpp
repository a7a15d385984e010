// The bank totals and credit/debit, PIS/Cofins, cash-flow, seller,
// quote-tax, staff, daily sales, accounting billing and client debts panels
// drawn offscreen on their pages; the PNGs stay in the test's scratch folder
// for review.
#include "tests/reports/render_panels.h"

namespace lumenar::reports::test {
namespace {

class FinancePanelsRenderTest : public PanelsRenderTest {};

TEST_F(FinancePanelsRenderTest, ThePanelsDraw) {
  window->show();
  drawPanels({{"DbitoCrdito1", "relatorios-debito-credito.png"},
              {"otalizaodePISCofins1", "relatorios-pis-cofins.png"},
              {"Fluxodecaixa1", "relatorios-fluxo-caixa.png"},
              {"Vendedor1", "relatorios-acumulado-vendedor.png"},
              {"OramentoVendaCompra1", "relatorios-impostos-orcamento.png"},
              {"DespesasReceitasporcolaborador1", "relatorios-colaborador.png"},
              {"Vendasdirias1", "relatorios-vendas-diarias.png"},
              {"Faturamentocontbil1", "relatorios-faturamento-contabil.png"},
              {"Financeiro2", "relatorios-debitos-clientes.png"}});
  window->close();
}

}  // namespace
}  // namespace lumenar::reports::test
