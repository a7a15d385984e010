// The production panel drawn offscreen on its page; the PNG stays in the
// test's scratch folder for review.
#include "tests/reports/render_panels.h"

namespace lumenar::reports::test {
namespace {

class ProductionPanelRenderTest : public PanelsRenderTest {};

TEST_F(ProductionPanelRenderTest, TheProductionPanelDraws) {
  window->show();
  drawPanels({{"Validadedeprodutos1", "relatorios-controle-producao.png"}});
  window->close();
}

}  // namespace
}  // namespace lumenar::reports::test
