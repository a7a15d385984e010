// The reports window drawn offscreen: the bare menu and each of the four
// panels of this window on its page; the PNGs stay in the test's scratch
// folder for review.
#include "reports/panels/cheques.h"
#include "reports/panels/commission.h"
#include "reports/panels/forecast.h"
#include "reports/panels/spreadsheet.h"
#include "tests/reports/render_panels.h"

namespace lumenar::reports::test {
namespace {

class ReportsRenderTest : public PanelsRenderTest {};

TEST_F(ReportsRenderTest, TheMenuAndTheFourPanelsDraw) {
  window->show();
  drawn(*window, "relatorios-menu.png");
  drawPanels({{"ReceitasDespesas1", "relatorios-previsao.png"},
              {"Comissoporvendas1", "relatorios-comissao.png"},
              {"Relaodecheques1", "relatorios-cheques.png"},
              {"Vendas2", "relatorios-planilha.png"}});
  window->close();
}

}  // namespace
}  // namespace lumenar::reports::test
