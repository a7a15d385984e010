// The delivery and suppressed purchases panels drawn offscreen on their
// pages; the PNGs stay in the test's scratch folder for review.
#include "tests/reports/render_panels.h"

namespace lumenar::reports::test {
namespace {

class DeliveryMovesRenderTest : public PanelsRenderTest {};

TEST_F(DeliveryMovesRenderTest, TheDeliveryAndSuppressedPurchasesPanelsDraw) {
  window->show();
  drawPanels({{"Vendas1", "relatorios-produtos-entrega.png"}, {"N01", "relatorios-compras-suprimidas.png"}});
  window->close();
}

}  // namespace
}  // namespace lumenar::reports::test
