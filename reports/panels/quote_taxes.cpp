/*
 * Lets the user choose a period, a company and sales or purchases, and previews the matching
 * quotes with their taxes. The constructor lays out the controls and connects the menu entry and
 * the buttons; opening the panel sets both dates to today and clears the company. Printing gathers
 * the controls into a QuoteTaxesInput, has the query built from it, runs that on orc and passes
 * the layout run to the window.
 */
#include "reports/panels/quote_taxes.h"

#include "core/layout/design_parts.h"
#include "reports/formrelatorios.h"
#include "reports/panels/exits.h"
#include "reports/panels/filters.h"
#include "reports/panels/quote_taxes_query.h"

namespace lumenar::reports {

namespace d = core::design;

QuoteTaxesPanel::QuoteTaxesPanel(TFormrelatorios& window)
    : w(window), box(window.panel(kPageOrcPendente)), orc(window.session.conexao.IB_TVKTAB, "orc") {
  design();
  w.addOpener("OramentoVendaCompra1Click", [this] { OramentoVendaCompra1Click(); });
  // The handlers capture this, so the panel must stay at the same address for as long as its
  // controls can fire them.
  BitBtn97.OnClick = [this] { BitBtn97Click(); };
  BitBtn98.OnClick = [this] { BitBtn12Click(w); };
}

void QuoteTaxesPanel::design() {
  ldata.setCaption("Data do Orçamento");
  ldata.setBounds(8, 16, 200, 14);
  orcini1.setBounds(8, 30, 100, 21);
  orcfim1.setBounds(112, 30, 100, 21);
  d::labelled(lempresa, empresaorc, 8, 56, 300, "Empresa");
  d::lookup(empresaorc, nullptr, "", w.qlistaempresa, "CODIGO", "NOME");
  d::labelled(ltipo, combovdacpa, 8, 96, 120, "Venda/Compra");
  combovdacpa.items().add("Venda");
  combovdacpa.items().add("Compra");
  combovdacpa.setItemIndex(0);
  d::button(BitBtn97, "Imprimir", 8, 170);
  d::button(BitBtn98, "Sair", 92, 170);
}

void QuoteTaxesPanel::OramentoVendaCompra1Click() {
  w.showPanel(kPageOrcPendente);
  orcini1.setDate(today());
  orcfim1.setDate(today());
  resetLookup(empresaorc, kNoSelection6);
  w.listaEmpresa.reopen();
}

void QuoteTaxesPanel::BitBtn97Click() {
  // The text must equal the "Compra" item added in design(); anything else is taken as sales, so
  // renaming the item means changing this test too.
  QuoteTaxesInput in{combovdacpa.text() == "Compra", orcini1.date(), orcfim1.date(), chosenKey(empresaorc)};
  LayoutRun run;
  run.layout = "impostoorc";
  run.queries.push_back(buildQuoteTaxesQuery(in));
  runQuery(orc, run.queries.back());
  run.captions["titorca"] = "Totalização de Impostos e " + combovdacpa.text() + " " + toBr(in.from) + " a " +
                            toBr(in.to);
  w.preview(run);
}

}  // namespace lumenar::reports
