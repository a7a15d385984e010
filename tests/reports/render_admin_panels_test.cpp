// The clients listing panel drawn offscreen on its page; the PNG stays in the
// test's scratch folder for review.
#include "tests/reports/render_panels.h"

namespace lumenar::reports::test {
namespace render_admin_panels_test {

class AdminPanelsRenderTest : public PanelsRenderTest {};

TEST_F(AdminPanelsRenderTest, TheClientsPanelDraws) {
  window->show();
  drawPanels({{"Clientes1", "relatorios-clientes.png"}});
  window->close();
}

}  // namespace render_admin_panels_test
}  // namespace lumenar::reports::test
