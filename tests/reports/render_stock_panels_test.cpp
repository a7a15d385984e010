// The stock panels drawn offscreen on their pages; the PNGs stay in the
// test's scratch folder for review.
#include "tests/reports/render_panels.h"

namespace lumenar::reports::test {
namespace {

class StockPanelsRenderTest : public PanelsRenderTest {};

TEST_F(StockPanelsRenderTest, TheStockPanelsDraw) {
  window->show();
  drawPanels({{"Maisvendidos1", "relatorios-mais-vendidos.png"},
              {"Mdiadevendas1", "relatorios-media-vendas.png"},
              {"otalizaodosestoque1", "relatorios-totalizacao-estoque.png"},
              {"Anlisedepreos1", "relatorios-analise-precos.png"},
              {"Cotaodepreos1", "relatorios-cotacao-precos.png"},
              {"Listadepreos1", "relatorios-lista-precos.png"},
              {"Abaixodomnimo1", "relatorios-abaixo-minimo.png"}});
  window->close();
}

}  // namespace
}  // namespace lumenar::reports::test
