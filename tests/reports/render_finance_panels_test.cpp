// The bank totals and credit/debit, PIS/Cofins, cash-flow, seller,
// quote-tax, staff, daily sales, accounting billing and client debts panels
// drawn offscreen on their pages; the PNGs stay in the test's scratch folder
// for review.
#include "tests/registrations/render_support.h"
#include "tests/reports/reports_fixture.h"

namespace lumenar::reports::test {
namespace {

class FinancePanelsRenderTest : public registrations::test::Rendering<ReportsTest> {};

TEST_F(FinancePanelsRenderTest, ThePanelsDraw) {
  window->show();
  const std::pair<const char*, const char*> panels[] = {
      {"DbitoCrdito1", "relatorios-debito-credito.png"},
      {"otalizaodePISCofins1", "relatorios-pis-cofins.png"},
      {"Fluxodecaixa1", "relatorios-fluxo-caixa.png"},
      {"Vendedor1", "relatorios-acumulado-vendedor.png"},
      {"OramentoVendaCompra1", "relatorios-impostos-orcamento.png"},
      {"DespesasReceitasporcolaborador1", "relatorios-colaborador.png"},
      {"Vendasdirias1", "relatorios-vendas-diarias.png"},
      {"Faturamentocontbil1", "relatorios-faturamento-contabil.png"},
      {"Financeiro2", "relatorios-debitos-clientes.png"}};
  for (const auto& [item, png] : panels) {
    ASSERT_TRUE(window->item(item)->userClick()) << item;
    drawn(*window, png);
  }
  window->close();
}

}  // namespace
}  // namespace lumenar::reports::test
