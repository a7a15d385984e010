// The potential clients' and cancelled quotes' panels drawn offscreen on
// their pages; the PNGs stay in the test's scratch folder for review.
#include "tests/reports/render_panels.h"

namespace lumenar::reports::test {
namespace {

class PotentialCancelledRenderTest : public PanelsRenderTest {};

TEST_F(PotentialCancelledRenderTest, ThePotentialClientsAndCancelledQuotesPanelsDraw) {
  window->show();
  drawPanels({{"ClientesPotenciais1", "relatorios-clientes-potenciais.png"},
              {"Oramentoscancelados1", "relatorios-orcamentos-cancelados.png"}});
  window->close();
}

}  // namespace
}  // namespace lumenar::reports::test
