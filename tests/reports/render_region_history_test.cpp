// The region sales and sales history panels drawn offscreen on their pages;
// the PNGs stay in the test's scratch folder for review.
#include "tests/reports/render_panels.h"

namespace lumenar::reports::test {
namespace {

class RegionHistoryRenderTest : public PanelsRenderTest {};

TEST_F(RegionHistoryRenderTest, TheRegionAndHistoryPanelsDraw) {
  window->show();
  drawPanels({{"Produtosvendidosporsetor1", "relatorios-vendas-regiao.png"},
              {"Histricodevendasporcliente1", "relatorios-historico-vendas.png"}});
  window->close();
}

}  // namespace
}  // namespace lumenar::reports::test
