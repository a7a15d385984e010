// The collection (its renegotiation controls shown), cost-centre
// apportionment and cash break-even panels drawn offscreen on their pages;
// the PNGs stay in the test's scratch folder for review.
#include "reports/panels/collection.h"
#include "tests/reports/render_panels.h"

namespace lumenar::reports::test {
namespace {

class CollectionPanelsRenderTest : public PanelsRenderTest {};

TEST_F(CollectionPanelsRenderTest, TheThreePanelsDraw) {
  window->show();
  ASSERT_TRUE(window->item("Cobrana1")->userClick());
  window->collection->cobrene.setChecked(true);
  drawn(*window, "relatorios-cobranca.png");
  drawPanels({{"Rateio1", "relatorios-rateio.png"}, {"PontodeEquilbrio2", "relatorios-ponto-equilibrio.png"}});
  window->close();
}

}  // namespace
}  // namespace lumenar::reports::test
