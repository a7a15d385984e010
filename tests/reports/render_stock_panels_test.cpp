// The stock panels drawn offscreen on their pages; the PNGs stay in the
// test's scratch folder for review.
#include "tests/registrations/render_support.h"
#include "tests/reports/reports_fixture.h"

namespace lumenar::reports::test {
namespace {

class StockPanelsRenderTest : public registrations::test::Rendering<ReportsTest> {};

TEST_F(StockPanelsRenderTest, TheStockPanelsDraw) {
  window->show();
  const std::pair<const char*, const char*> panels[] = {{"Maisvendidos1", "relatorios-mais-vendidos.png"},
                                                        {"Mdiadevendas1", "relatorios-media-vendas.png"},
                                                        {"otalizaodosestoque1", "relatorios-totalizacao-estoque.png"},
                                                        {"Anlisedepreos1", "relatorios-analise-precos.png"},
                                                        {"Cotaodepreos1", "relatorios-cotacao-precos.png"},
                                                        {"Listadepreos1", "relatorios-lista-precos.png"},
                                                        {"Abaixodomnimo1", "relatorios-abaixo-minimo.png"}};
  for (const auto& [item, png] : panels) {
    ASSERT_TRUE(window->item(item)->userClick()) << item;
    drawn(*window, png);
  }
  window->close();
}

}  // namespace
}  // namespace lumenar::reports::test
