// The consumption and order-items panels drawn offscreen on their pages; the
// PNGs stay in the test's scratch folder for review.
#include "tests/reports/render_panels.h"

namespace lumenar::reports::test {
namespace consumption_items_render {

class ConsumptionItemsRenderTest : public PanelsRenderTest {};

TEST_F(ConsumptionItemsRenderTest, TheConsumptionAndOrderItemsPanelsDraw) {
  window->show();
  drawPanels({{"Relaodeconsumo1", "relatorios-consumo.png"}, {"Itensdepedidos1", "relatorios-itens-pedidos.png"}});
  window->close();
}

}  // namespace consumption_items_render
}  // namespace lumenar::reports::test
