// The EFD and inventory (Bloco K) panels drawn offscreen on their pages; the
// PNGs stay in the test's scratch folder for review.
#include "tests/registrations/render_support.h"
#include "tests/reports/reports_fixture.h"

namespace lumenar::reports::test {
namespace {

class FiscalPanelsRenderTest : public registrations::test::Rendering<ReportsTest> {};

TEST_F(FiscalPanelsRenderTest, TheEfdAndInventoryPanelsDraw) {
  window->show();
  const std::pair<const char*, const char*> panels[] = {{"NotaEletronica1", "relatorios-efd.png"},
                                                        {"Inventriodeestoque1", "relatorios-inventario.png"}};
  for (const auto& [item, png] : panels) {
    ASSERT_TRUE(window->item(item)->userClick()) << item;
    drawn(*window, png);
  }
  window->close();
}

}  // namespace
}  // namespace lumenar::reports::test
