/*
 * Connects the potential clients panel to its ranking statement. The opener reloads the lists and
 * resets the form; printing gathers the choices, gets the statement from potentialClientsQuery and
 * passes it with title and subtitle to the administrative preview. The captions of the order box
 * come from the query's own table, which later resolves the chosen caption, so an item added there
 * appears here too.
 */
#include "reports/panels/potential_clients.h"

#include "core/data/conexao.h"
#include "core/layout/design_parts.h"
#include "reports/adm/potenciais.h"
#include "reports/formrelatorios.h"
#include "reports/panels/exits.h"
#include "reports/panels/filters.h"
#include "reports/panels/stock_filters.h"

namespace lumenar::reports {

namespace d = core::design;

PotentialClientsPanel::PotentialClientsPanel(TFormrelatorios& window)
    : w(window), box(window.panel(kPageClientesPotenciais)) {
  design();
  w.addOpener("ClientesPotenciais1Click", [this] { ClientesPotenciais1Click(); });
  imprimepot.OnClick = [this] { imprimepotClick(); };
  sairpot.OnClick = [this] { BitBtn18Click(w); };
}

void PotentialClientsPanel::design() {
  lperiodo.setCaption("Período de vendas");
  lperiodo.setBounds(8, 16, 200, d::kCaption);
  d::labelled(lpotini, potini, 8, 32, 100, "Início");
  d::labelled(lpotfim, potfim, 112, 32, 100, "Final");
  d::labelled(lordempot, dbordempot, 8, 80, 204, "Ordem de impressão");
  fillCombo(dbordempot, potentialClientsOrders(), "Maior Valor");
  lookupsWithAll({{lgpopot, dbgpopot, todosgpopot, "Grupo de Produtos", w.session.conexao.ds_grupopro},
                  {ltipoclipot, dbtipoclipot, todostipoclipot, "Tipo de Cliente", w.qtipocola},
                  {lempresapot, dbempresapot, todosempresapot, "Empresa", w.qlistaempresa},
                  {lvendepotencia, dbvendepotencia, todosvendepotencia, "Vendedor", w.qvende, "COD"}},
                 240, 16, 300, 44);
  d::button(imprimepot, "Imprimir", 8, 250);
  d::button(sairpot, "Sair", 92, 250);
}

// Every lookup starts without a choice (all), but the seller, which keeps
// the last one; the period is the last 30 days.
void PotentialClientsPanel::ClientesPotenciais1Click() {
  w.showPanel(kPageClientesPotenciais);
  w.session.conexao.grupopro.reopen();
  w.tipocola.close();
  // The points panel puts other types into this shared query, so the statement is set again on
  // each opening and not just reopened.
  w.tipocola.setSql("select cancelamotivo.* from cancelamotivo where cancelamotivo.tipo='Tcl' order by nome");
  w.tipocola.open();
  w.listaEmpresa.reopen();
  w.vende.reopen();
  for (forms::DBLookupComboBox* l : {&dbgpopot, &dbtipoclipot, &dbempresapot}) resetLookup(*l, 0);
  dbordempot.setText("Maior Valor");
  const Date today = reportDay(w.state);
  // The query includes both end dates, so going back 30 days covers 31 dates: on 31 March the
  // period starts on 1 March.
  potini.setDate(addDays(today, -30));
  potfim.setDate(today);
}

void PotentialClientsPanel::imprimepotClick() {
  PotentialClientsInput in;
  in.from = potini.date();
  in.to = potfim.date();
  if (!periodInOrder(w.session, in.from, in.to)) return;
  // A lookup without a choice leaves its field empty, and both the statement and the subtitle then
  // skip it.
  in.group = filterKey(dbgpopot);
  in.company = filterKey(dbempresapot);
  in.seller = filterKey(dbvendepotencia);
  in.clientType = filterKey(dbtipoclipot);
  in.order = dbordempot.text();
  const std::optional<AdmQuery> rows = potentialClientsQuery(in);
  // An order text that matches no item yields no statement, and the click ends without a preview.
  if (!rows) return;
  PotenciaisRequest request;
  request.rows = *rows;
  // Without a company the title keeps whatever the request starts with.
  if (in.company) request.title = "Clientes potenciais de " + shownText(dbempresapot);
  request.subtitle = toBr(in.from) + " a " + toBr(in.to);
  if (in.group) request.subtitle += " Grupo: " + shownText(dbgpopot);
  if (in.clientType) request.subtitle += " Clientes: " + shownText(dbtipoclipot);
  if (in.seller) request.subtitle += " Vend." + shownText(dbvendepotencia);
  adm::previewPotenciais(w.session, request);
}

}  // namespace lumenar::reports
