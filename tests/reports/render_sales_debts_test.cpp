// The staff revenues/expenses, daily sales, accounting billing and client
// debts panels drawn offscreen on their pages; the PNGs stay in the test's
// scratch folder for review.
#include "tests/registrations/render_support.h"
#include "tests/reports/reports_fixture.h"

namespace lumenar::reports::test {
namespace {

class SalesDebtsRenderTest : public registrations::test::Rendering<ReportsTest> {};

TEST_F(SalesDebtsRenderTest, TheFourPanelsDraw) {
  window->show();
  const std::pair<const char*, const char*> panels[] = {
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
