/*
 * Runs the PIS/Cofins panel. Opening it resets the period and company; Imprimir builds one query
 * from the filters, runs it on the panel's own pis query and previews the relpis layout. A single
 * flag, pisanali, shapes both the query input and the layout, so the two have to change together.
 */
#include "reports/panels/pis_cofins.h"

#include "core/layout/design_parts.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "reports/formrelatorios.h"
#include "reports/panels/exits.h"
#include "reports/panels/filters.h"
#include "reports/panels/pis_cofins_query.h"

namespace lumenar::reports {

namespace d = core::design;

PisCofinsPanel::PisCofinsPanel(TFormrelatorios& window)
    : w(window), box(window.panel(kPagePisCofins)), pis(window.session.conexao.IB_TVKTAB, "pis") {
  design();
  w.addOpener("otalizaodePISCofins1Click", [this] { otalizaodePISCofins1Click(); });
  BitBtn71.OnClick = [this] { BitBtn71Click(); };
  BitBtn72.OnClick = [this] { BitBtn18Click(w); };
}

void PisCofinsPanel::design() {
  d::labelled(lini, pisini, 8, 16, 100, "Início");
  d::labelled(lfim, pisfin, 112, 16, 100, "Final");
  d::labelled(lempresa, dbpisemp, 8, 56, 300, "Empresa");
  d::lookup(dbpisemp, nullptr, "", w.qlistaempresa, "CODIGO", "NOME");
  pisanali.setCaption("Relatório analítico");
  pisanali.setBounds(8, 96, 200, 17);
  d::labelled(lcodigos, vcodigos, 8, 120, 300, "Situação tributária do PIS/Cofins (Ex.: 01-02-03)");
  // Set once at construction and not by the opener, so codes the user types remain when the panel
  // is opened again.
  vcodigos.setText("06-07-08-09");
  d::button(BitBtn71, "Imprimir", 8, 170);
  d::button(BitBtn72, "Sair", 92, 170);
}

void PisCofinsPanel::otalizaodePISCofins1Click() {
  w.showPanel(kPagePisCofins);
  pisini.setDate(today());
  pisfin.setDate(today());
  w.listaEmpresa.reopen();
  // Preselects the company with key 1, not an empty lookup.
  resetLookup(dbpisemp, 1);
}

// Without a company the lines of every company would mix under one title:
// the company is asked for first.
void PisCofinsPanel::BitBtn71Click() {
  const auto company = chosenKey(dbpisemp);
  if (!company) {
    w.session.app.dialogs().message("Escolha a empresa");
    return;
  }
  PisCofinsInput in{*company, pisini.date(), pisfin.date(), pisanali.checked(), vcodigos.text()};
  LayoutRun run;
  run.layout = "relpis";
  run.queries.push_back(buildPisCofinsQuery(in));
  // The query is run from the copy stored in the run, so pis and the layout work from the same
  // statement.
  runQuery(pis, run.queries.back());
  // Analytic groups by Codigo and shows pis02 at height 14 with pis03 at 0; otherwise it groups by
  // Produto and the two heights swap. pis01 is 0 in both.
  run.groupFields["gpopis"] = in.analytic ? "Codigo" : "Produto";
  run.bandHeights["pis01"] = 0;
  run.bandHeights["pis02"] = in.analytic ? 14 : 0;
  run.bandHeights["pis03"] = in.analytic ? 0 : 14;
  run.captions["titpiscofins"] = shownText(dbpisemp) + " " + toBr(in.from) + " a " + toBr(in.to);
  w.preview(run);
}

}  // namespace lumenar::reports
