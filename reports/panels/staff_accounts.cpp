/*
 * Runs the panel that prints the expenses or sales of a staff group. Three lookups depend on each
 * other: the group fills the member list through openMembers, and the member fills the client list
 * through openClients, so a change higher up clears what was chosen below it. The print button
 * gathers the choices into a StaffAccountsInput, stores them in the filter slots that the opener
 * reads back, runs the statement and hands it to the preview.
 */
#include "reports/panels/staff_accounts.h"

#include "core/data/conexao.h"
#include "core/layout/design_parts.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "reports/formrelatorios.h"
#include "reports/panels/filters.h"

namespace lumenar::reports {

namespace d = core::design;

StaffAccountsPanel::StaffAccountsPanel(TFormrelatorios& window)
    : w(window),
      box(window.panel(kPageColaborador)),
      ncolagpo(window.session.conexao.IB_TVKTAB, "ncolagpo"),
      ncliente(window.session.conexao.IB_TVKTAB, "ncliente"),
      drcola(window.session.conexao.IB_TVKTAB, "drcola"),
      drcolarec(window.session.conexao.IB_TVKTAB, "drcolarec") {
  // Both lists are parameterized, and openMembers and openClients bind the key before each
  // opening.
  ncolagpo.setSql("select vendedor.* from vendedor where tipo=:vtipo order by nome");
  ncliente.setSql("select clientes.* from clientes where clientes.vendedor=:vcvend order by nome");
  design();
  w.addOpener("DespesasReceitasporcolaborador1Click", [this] { DespesasReceitasporcolaborador1Click(); });
  DBLookupComboBox15.OnClick = [this] { DBLookupComboBox15Click(); };
  ncolatipo.OnClick = [this] { ncolatipoClick(); };
  colaop1.OnClick = [this] { colaop1Click(); };
  colaop2.OnClick = [this] { colaop2Click(); };
  BitBtn24.OnClick = [this] { BitBtn24Click(); };
  BitBtn25.OnClick = [this] { BitBtn25Click(); };
}

void StaffAccountsPanel::design() {
  d::labelled(lgrupo, DBLookupComboBox15, 8, 16, 300, "Grupo de colaborador");
  d::lookup(DBLookupComboBox15, nullptr, "", w.qtipocola, "CODIGO", "NOME");
  d::labelled(lcolabora, ncolatipo, 8, 56, 300, "Nome do colaborador");
  d::lookup(ncolatipo, nullptr, "", dncolagpo, "COD", "NOME");
  d::labelled(lcliente, nclivend, 8, 96, 300, "Nome do  cliente");
  d::lookup(nclivend, nullptr, "", dncliente, "CODIGO", "NOME");
  d::labelled(lini, cini, 320, 16, 100, "Início");
  d::labelled(lfim, cfim, 424, 16, 100, "Final");
  radioColumn(gpcolaop, "", 320, 56, 300,
              {{&colaop1, "Vendas realizadas / Ultimos pedidos"}, {&colaop2, "Despesas pagas a colaboradores"}});
  ignora.setCaption("Emitir somente os 3 últimos lançamentos dentro do período");
  ignora.setBounds(320, 120, 400, 17);
  // The panel starts on the expenses, which take no client.
  colaop2.setChecked(true);
  d::button(BitBtn24, "Imprimir", 8, 170);
  d::button(BitBtn25, "Sair", 92, 170);
}

// Reads the group from its lookup, so that must be set first. Without a group the parameter is
// null, and as nothing equals null in SQL the list comes out empty.
void StaffAccountsPanel::openMembers() {
  ncolagpo.close();
  const auto group = chosenKey(DBLookupComboBox15);
  ncolagpo.setParam("vtipo", group ? db::Value{*group} : db::Value{});
  ncolagpo.open();
}

// Works on the member lookup as openMembers does on the group: no member, no clients.
void StaffAccountsPanel::openClients() {
  ncliente.close();
  const auto member = chosenKey(ncolatipo);
  ncliente.setParam("vcvend", member ? db::Value{*member} : db::Value{});
  ncliente.open();
}

// The group, the member and the client stay as the user left them in his
// filter slots; the period starts over.
void StaffAccountsPanel::DespesasReceitasporcolaborador1Click() {
  w.showPanel(kPageColaborador);
  const Date today = reportDay(w.state);
  // Both ends count in the statement, so with today at 31/03/2024 the period opens as 01/03/2024
  // to 31/03/2024.
  cini.setDate(addDays(today, -30));
  cfim.setDate(today);
  w.tipocola.close();
  // The window's tipocola list is shared: reopenClientTypes loads it with the 'Tcl' rows, so the
  // staff groups must be set again at each opening.
  w.tipocola.setSql("select * from cancelamotivo where cancelamotivo.tipo='Tvd' order by nome");
  w.tipocola.open();
  // The order matters: each slot is shown before the list that depends on it is opened, and each
  // list is open before its own slot is shown.
  showSlot(w, DBLookupComboBox15, "VENDEDOR");
  openMembers();
  showSlot(w, ncolatipo, "MARCA");
  openClients();
  showSlot(w, nclivend, "FORNECEDOR");
  const bool sales = colaop1.checked();
  ignora.setEnabled(sales);
  nclivend.setEnabled(sales);
  lcliente.setEnabled(sales);
}

// A member of another group is never listed: the member list follows the group.
void StaffAccountsPanel::DBLookupComboBox15Click() {
  openMembers();
  ncolatipo.setKeyValue(db::Value{});
  // The clients belonged to the member just cleared, so their list stays closed until a member is
  // picked or the sales option reopens it.
  ncliente.close();
  nclivend.setKeyValue(db::Value{});
  lcliente.setEnabled(false);
}

void StaffAccountsPanel::ncolatipoClick() {
  openClients();
  // The client chosen before may not belong to the new member.
  nclivend.setKeyValue(db::Value{});
  const bool sales = !colaop2.checked();
  nclivend.setEnabled(sales);
  lcliente.setEnabled(sales);
}

void StaffAccountsPanel::colaop1Click() {
  if (!colaop1.checked()) return;
  ignora.setEnabled(true);
  nclivend.setEnabled(true);
  openClients();
  lcliente.setEnabled(true);
}

// The client stays in its lookup, but BitBtn24Click passes it to the statement only for the sales.
void StaffAccountsPanel::colaop2Click() {
  if (!colaop2.checked()) return;
  ignora.setEnabled(false);
  nclivend.setEnabled(false);
}

void StaffAccountsPanel::BitBtn25Click() { w.hidePanel(kPageColaborador); }

void StaffAccountsPanel::BitBtn24Click() {
  StaffAccountsInput in;
  in.sales = colaop1.checked();
  const auto group = chosenKey(DBLookupComboBox15);
  // The group is the one required choice; without a member the statement covers the whole group.
  if (!group) {
    w.session.app.dialogs().message("Escolha o grupo de colaborador");
    return;
  }
  in.group = *group;
  in.member = chosenKey(ncolatipo);
  if (in.sales) in.client = chosenKey(nclivend);
  // A tick left in the disabled box does not count for the expenses.
  in.lastThree = in.sales && ignora.checked();
  in.from = cini.date();
  in.to = cfim.date();
  LayoutRun run;
  run.layout = in.sales ? "reccolabora" : "despcolabora";
  // Checked before the slots are written, so a layout that is not available leaves the stored
  // choices as they were.
  if (!layoutAvailable(w.session, w.state, run.layout)) return;
  // The client is stored for the expenses too, so that the next opening shows it again.
  w.writeSlots({{"VENDEDOR", in.group}, {"MARCA", in.member}, {"FORNECEDOR", chosenKey(nclivend)}});
  run.queries.push_back(staffAccountsQuery(in));
  runQuery(in.sales ? drcolarec : drcola, run.queries.back());
  run.captions[in.sales ? "titcorec" : "titco"] = staffAccountsTitle(in);
  // The statement returns every sale line of the period; the limit of three reaches the preview
  // only through this option.
  if (in.sales) run.options["ignora"] = yesNo(in.lastThree);
  w.preview(run);
}

}  // namespace lumenar::reports
