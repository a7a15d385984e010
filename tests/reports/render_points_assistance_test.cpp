// The points programme and technical assistance panels drawn offscreen on
// their pages; the PNGs stay in the test's scratch folder for review.
#include "tests/reports/render_panels.h"

namespace lumenar::reports::test {
namespace {

class PointsAssistanceRenderTest : public PanelsRenderTest {};

TEST_F(PointsAssistanceRenderTest, ThePanelsDraw) {
  window->show();
  drawPanels({{"Simples1", "relatorios-pontos-simples.png"},
              {"abelado1", "relatorios-pontos-tabelado.png"},
              {"Assistenciatcnica1", "relatorios-assistencia.png"}});
  window->close();
}

}  // namespace
}  // namespace lumenar::reports::test
