/*
 * Turns a period and two choices into a LayoutRun for the "acumulavend" layout. Opening the page
 * sets default dates; printing builds the query from the controls, runs it on the panel's own
 * acvend, then adds the caption, band heights and option the layout needs before the preview.
 */
#include "reports/panels/seller_totals.h"

#include "core/layout/design_parts.h"
#include "reports/formrelatorios.h"
#include "reports/panels/filters.h"
#include "reports/panels/seller_totals_query.h"

namespace lumenar::reports {

namespace d = core::design;

SellerTotalsPanel::SellerTotalsPanel(TFormrelatorios& window)
    : w(window), box(window.panel(kPageAcumVendedor)), acvend(window.session.conexao.IB_TVKTAB, "acvend") {
  design();
  w.addOpener("Vendedor1Click", [this] { Vendedor1Click(); });
  BitBtn69.OnClick = [this] { BitBtn69Click(); };
  // Like every other "Sair": the panel and pgrel go.
  BitBtn70.OnClick = [this] { w.hidePanel(kPageAcumVendedor); };
}

void SellerTotalsPanel::design() {
  lper.setCaption("Período");
  lper.setBounds(8, 16, 100, 14);
  perini.setBounds(8, 30, 100, 21);
  perfim.setBounds(112, 30, 100, 21);
  radioColumn(gpsel, "Selecionar", 8, 56, 204, {{&selped, "Pedidos"}, {&selitens, "Itens do pedido"}});
  selped.setChecked(true);
  op01.setCaption("Listagem analitica");
  op01.setBounds(8, 120, 200, 17);
  Label209.setCaption("Só relaciona dos vendedores que tem a opção 53 assinalada no perfil do usuário");
  Label209.setBounds(8, 144, 560, 14);
  d::button(BitBtn69, "Imprimir", 8, 170);
  d::button(BitBtn70, "Sair", 92, 170);
}

void SellerTotalsPanel::Vendedor1Click() {
  w.showPanel(kPageAcumVendedor);
  // Set at each opening, so an earlier period is not kept. The query counts both end days, which
  // makes this 31 days, for example 1 to 31 March.
  perini.setDate(addDays(today(), -30));
  perfim.setDate(today());
}

void SellerTotalsPanel::BitBtn69Click() {
  LayoutRun run;
  run.layout = "acumulavend";
  run.queries.push_back(buildSellerTotalsQuery(selitens.checked(), perini.date(), perfim.date()));
  // acvend receives the very LayoutQuery stored in the run, so the panel's dataset and the
  // previewed layout work from the same statement and dates.
  runQuery(acvend, run.queries.back());
  run.captions["titacumulavende"] = "Período " + toBr(perini.date()) + " a " + toBr(perfim.date());
  // The detail is switched by height: 16 gives the band bd02acvd room when the box is ticked and 0
  // takes it away, while bd01acvd gets 0 either way.
  run.bandHeights["bd02acvd"] = op01.checked() ? 16 : 0;
  run.bandHeights["bd01acvd"] = 0;
  // The layout captions the seller's total line by this choice.
  run.options["op01"] = op01.checked() ? "S" : "N";
  w.preview(run);
}

}  // namespace lumenar::reports
