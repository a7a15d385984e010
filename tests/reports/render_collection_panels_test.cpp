// The collection (its renegotiation controls shown), cost-centre
// apportionment and cash break-even panels drawn offscreen on their pages;
// the PNGs stay in the test's scratch folder for review.
#include "reports/panels/collection.h"
#include "tests/registrations/render_support.h"
#include "tests/reports/reports_fixture.h"

namespace lumenar::reports::test {
namespace {

class CollectionPanelsRenderTest : public registrations::test::Rendering<ReportsTest> {};

TEST_F(CollectionPanelsRenderTest, TheThreePanelsDraw) {
  window->show();
  ASSERT_TRUE(window->item("Cobrana1")->userClick());
  window->collection->cobrene.setChecked(true);
  drawn(*window, "relatorios-cobranca.png");
  const std::pair<const char*, const char*> panels[] = {{"Rateio1", "relatorios-rateio.png"},
                                                        {"PontodeEquilbrio2", "relatorios-ponto-equilibrio.png"}};
  for (const auto& [item, png] : panels) {
    ASSERT_TRUE(window->item(item)->userClick()) << item;
    drawn(*window, png);
  }
  window->close();
}

}  // namespace
}  // namespace lumenar::reports::test
