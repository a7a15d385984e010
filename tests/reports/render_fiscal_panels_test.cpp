// The EFD and inventory (Bloco K) panels drawn offscreen on their pages; the
// PNGs stay in the test's scratch folder for review.
#include "tests/reports/render_panels.h"

namespace lumenar::reports::test {
namespace {

class FiscalPanelsRenderTest : public PanelsRenderTest {};

TEST_F(FiscalPanelsRenderTest, TheEfdAndInventoryPanelsDraw) {
  window->show();
  drawPanels({{"NotaEletronica1", "relatorios-efd.png"}, {"Inventriodeestoque1", "relatorios-inventario.png"}});
  window->close();
}

}  // namespace
}  // namespace lumenar::reports::test
