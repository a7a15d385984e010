/*
 * Collects the filters of the sales by region report and opens its preview window. Opening the
 * panel clears the chosen client, refreshes the lookup lists and proposes a period; printing reads
 * the controls through input(), checks them, and has buildRegionSalesQuery produce the row and
 * total statements. These go with the title and heading switches into a RegiaoRequest. The client
 * filter lives in client_, apart from the text shown, so the two are set and cleared together.
 */
#include "reports/panels/region_sales.h"

#include "core/data/conexao.h"
#include "core/layout/design_parts.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "reports/formrelatorios.h"
#include "reports/panels/filters.h"
#include "reports/panels/picks.h"
#include "reports/panels/production.h"
#include "reports/panels/stock_filters.h"

namespace lumenar::reports {
RegionSalesPanel::RegionSalesPanel(TFormrelatorios& window) : w(window), box(window.panel(kPageRegiao)) {
  design();
  w.addOpener("Produtosvendidosporsetor1Click", [this] { Produtosvendidosporsetor1Click(); });
  lcliente.OnClick = [this] { lclienteClick(); };
  BitBtn58.OnClick = [this] { BitBtn58Click(); };
  BitBtn59.OnClick = [this] { BitBtn59Click(); };
}

void RegionSalesPanel::design() {
  namespace d = core::design;
  core::Tconexao& dm = w.session.conexao;
  lperiodo.setCaption("Período");
  lperiodo.setBounds(8, 16, 100, 14);
  dtregiaoi.setBounds(8, 30, 90, 21);
  dtregiaof.setBounds(102, 30, 90, 21);
  lookupGrid(
      {
          {lvende, regvende, "Colaborador/Representante", w.qvende, "COD"},
          {lgerente, dbgerente, "Gerente/Supervisor", dm.ds_colabora, "COD"},
          {lregiao, regregiao, "Região", w.dqsetor},
          {lgrupo, reggrupo, "Grupo de produtos", dm.ds_grupopro},
          {lclacli, dbclacli, "Classificação do cliente", w.qtipocola},
      },
      204, 16, 3, 180);
  lcliente.setCaption("Cliente");
  lcliente.setBounds(204, 92, 60, 14);
  ncli.setBounds(204, 106, 366, 21);
  ncli.setReadOnly(true);
  d::labelled(ltiporeg, tiporeg, 8, 130, 184, "Tipo de registros");
  // The captions of these three combos come from the same tables buildRegionSalesQuery searches,
  // so an offered text is one it can find; a caption written here by hand could end in "Opção
  // inválida".
  fillCombo(tiporeg, regionKinds(), "Venda");
  d::labelled(ltotaliza, regtotaliza, 204, 130, 180, "Totalizar por:");
  fillCombo(regtotaliza, regionGroupings(), "Grupo de produtos");
  d::labelled(lfatura, dbfatura, 390, 130, 180, "Fatura");
  fillCombo(dbfatura, regionBillings(), "Geral");
  d::button(BitBtn58, "Imprimir", 204, 176);
  d::button(BitBtn59, "Sair", 288, 176);
}

void RegionSalesPanel::Produtosvendidosporsetor1Click() {
  core::Session& s = w.session;
  // The code and the shown name are cleared together; clearing the edit alone would leave an
  // invisible client filter on the next report.
  client_.reset();
  ncli.setText("");
  w.vende.reopen();
  s.conexao.colabora.reopen();
  s.conexao.grupopro.reopen();
  reopenSectors(w);
  reopenClientTypes(w);
  resetLookup(regvende, 0);
  resetLookup(dbgerente, 0);
  resetLookup(regregiao, kNoSelection6);
  resetLookup(reggrupo, 0);
  // The query includes both end dates, so a report day of 31 March proposes 1 to 31 March, which
  // is 31 days.
  dtregiaoi.setDate(addDays(reportDay(w.state), -30));
  dtregiaof.setDate(reportDay(w.state));
  w.showPanel(kPageRegiao);
}

void RegionSalesPanel::lclienteClick() {
  // When nothing is chosen, the previous client stays in force, both as filter and as shown name.
  if (const auto chosen = pickAnyClient(w.session)) {
    client_ = chosen->code;
    ncli.setText(chosen->name);
  }
}

void RegionSalesPanel::BitBtn59Click() {
  // The production panel's exit and this one hide both panels.
  w.panel(kPageProducao).setVisible(false);
  w.hidePanel(kPageRegiao);
}

RegionSalesInput RegionSalesPanel::input() {
  RegionSalesInput in;
  in.from = dtregiaoi.date();
  in.to = dtregiaof.date();
  in.vendedor = filterKey(regvende);
  in.gerente = filterKey(dbgerente);
  in.regiao = filterKey(regregiao);
  in.grupo = filterKey(reggrupo);
  // Taken from the stored code, not from the edit, since a name could not identify the client.
  in.cliente = client_;
  in.tipoCliente = filterKey(dbclacli);
  // Kind, billing and grouping travel as their captions and are translated into conditions and
  // sort orders by buildRegionSalesQuery.
  in.kind = tiporeg.text();
  in.billing = dbfatura.text();
  in.totaliza = regtotaliza.text();
  return in;
}

void RegionSalesPanel::BitBtn58Click() {
  core::Session& s = w.session;
  const RegionSalesInput in = input();
  // A seller and a manager exclude each other here, although the query could apply both; the run
  // stops before any statement is built.
  if (in.vendedor && in.gerente) {
    s.app.dialogs().message("Escolha ou Gerente ou Vendedor");
    return;
  }
  if (!periodAccepted(w, in.from, in.to)) return;
  // Comes back empty when the kind, billing or grouping caption is not in the query's tables, for
  // instance when a combo has no valid choice.
  const std::optional<RegionSalesQuery> q = buildRegionSalesQuery(in);
  if (!q) {
    s.app.dialogs().message("Opção inválida");
    return;
  }
  RegiaoRequest request;
  // Both statements were built from the same conditions, so the total covers the same lines as the
  // rows and shares can be worked out against it.
  request.rows = q->rows;
  request.total = q->total;
  request.totaliza = in.totaliza;
  // The filters are spelled out in the title so the printed page tells which sales it covers; the
  // client comes from the shown name.
  request.title = "Vendas por região em " + toBr(in.from) + " a " + toBr(in.to) + " " + shownText(regvende) + " " +
                  ncli.text() + " " + shownText(dbgerente) + " " + shownText(dbclacli) + " " + in.billing;
  // Only the closing lines of what the lines are totalled by print; the
  // code, unit and brand headings belong to the product totals alone.
  request.itemLines = false;
  request.codeHeadings = in.totaliza == "Produtos";
  // These totals sit in the window's shared state, so they are emptied before the report opens and
  // nothing from an earlier run is left in them.
  w.state.stockTotals.clear();
  core::callWindow(s, s.reports.regiao, request);
}

}  // namespace lumenar::reports
