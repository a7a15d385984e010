// The sales and purchases panel (both openings) and the delivery control
// drawn offscreen on their pages; the PNGs stay in the test's scratch folder
// for review.
#include "tests/reports/render_panels.h"

namespace lumenar::reports::test {
namespace render_sales_purchases_test {

class SalesPurchasesRenderTest : public PanelsRenderTest {};

TEST_F(SalesPurchasesRenderTest, TheSalesPurchasesAndDeliveryPanelsDraw) {
  window->show();
  drawPanels({{"EstoqueEntradaSada1", "relatorios-vendas-compras.png"},
              {"RecontagemdoEstoque1", "relatorios-recontagem.png"},
              {"Controledeentregas1", "relatorios-controle-entregas.png"}});
  window->close();
}

}  // namespace render_sales_purchases_test
}  // namespace lumenar::reports::test
