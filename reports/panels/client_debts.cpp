/*
 * Sets up the accumulated debts panel, restores the user's last filters on opening and prints the
 * open receivables by client. Seller, client type and application travel through named slots:
 * printing writes them and opening shows them again, so both sides must use the same names. A
 * print checks the layout, reads the controls through input(), stores the slots, runs the query
 * and then previews.
 */
#include "reports/panels/client_debts.h"

#include "core/data/conexao.h"
#include "core/layout/design_parts.h"
#include "reports/formrelatorios.h"
#include "reports/panels/filters.h"

namespace lumenar::reports {

namespace d = core::design;

ClientDebtsPanel::ClientDebtsPanel(TFormrelatorios& window)
    : w(window), box(window.panel(kPageAcumulado)), qdeb(window.session.conexao.IB_TVKTAB, "qdeb") {
  design();
  w.addOpener("Financeiro2Click", [this] { Financeiro2Click(); });
  // The period is set by this reset and not by Financeiro2Click, so opening the panel leaves the
  // dates as they stand.
  w.addMenuReset([this] {
    debi.setDate(reportDay(w.state));
    debf.setDate(reportDay(w.state));
  });
  BitBtn52.OnClick = [this] { BitBtn52Click(); };
  BitBtn53.OnClick = [this] { w.hidePanel(kPageAcumulado); };
}

void ClientDebtsPanel::design() {
  core::Tconexao& dm = w.session.conexao;
  lper.setCaption("Período");
  lper.setBounds(8, 16, 100, 14);
  debi.setBounds(8, 30, 100, 21);
  debf.setBounds(112, 30, 100, 21);
  d::labelled(lcolabora, ncolabora, 8, 56, 300, "Colaborador/Representante");
  d::lookup(ncolabora, nullptr, "", dm.ds_colabora, "COD", "NOME");
  d::labelled(ltipo, DBLookupComboBox29, 8, 96, 300, "Tipo de clientes");
  d::lookup(DBLookupComboBox29, nullptr, "", w.qtipocola, "CODIGO", "NOME");
  d::labelled(lapl, vapl, 8, 136, 300, "Aplicação");
  d::lookup(vapl, nullptr, "", dm.ds_subctagrupo, "CODIGO", "NOME");
  d::labelled(lcida, vcida, 320, 16, 240, "Cidade");
  d::labelled(lestado, vestado, 564, 16, 40, "Estado");
  // No more than the clients' columns hold: a longer filter is no city or
  // state, and the database would refuse it instead of finding nothing.
  vcida.setMaxLength(30);
  vestado.setMaxLength(2);
  d::labelled(lempresa, nempresacob, 320, 56, 284, "Empresa");
  d::lookup(nempresacob, nullptr, "", w.qlistaempresa, "CODIGO", "NOME");
  deb1.setCaption("Imprimir clientes com restrição");
  deb1.setBounds(320, 100, 260, 17);
  deb2.setCaption("Imprimir clientes inativos");
  deb2.setBounds(320, 120, 260, 17);
  d::button(BitBtn52, "Imprimir", 8, 200);
  d::button(BitBtn53, "Sair", 92, 200);
}

// The seller, client type and application stay as the user left them in his
// filter slots; the company starts on no choice.
void ClientDebtsPanel::Financeiro2Click() {
  w.session.conexao.colabora.reopen();
  w.tipocola.close();
  // Client types are the rows of cancelamotivo marked 'Tcl'. The query belongs to the window and
  // not to this panel, so its statement is set anew at each opening.
  w.tipocola.setSql("select * from cancelamotivo where cancelamotivo.tipo='Tcl' order by nome");
  w.tipocola.open();
  w.showPanel(kPageAcumulado);
  resetLookup(nempresacob);
  w.listaEmpresa.reopen();
  // The slot names don't tell their use here: ENTREGADOR holds the client type and STATUSOS4 the
  // application, matching what BitBtn52Click writes.
  showSlot(w, ncolabora, "VENDEDOR");
  showSlot(w, DBLookupComboBox29, "ENTREGADOR");
  showSlot(w, vapl, "STATUSOS4");
}

// Reads the controls without checking or changing them; a lookup's key goes into an optional
// field, while city and state are passed as typed, empty text included.
ClientDebtsInput ClientDebtsPanel::input() {
  ClientDebtsInput in;
  in.from = debi.date();
  in.to = debf.date();
  in.restricted = deb1.checked();
  in.inactive = deb2.checked();
  in.seller = chosenKey(ncolabora);
  in.clientType = chosenKey(DBLookupComboBox29);
  in.city = vcida.text();
  in.state = vestado.text();
  in.application = chosenKey(vapl);
  in.company = chosenKey(nempresacob);
  return in;
}

void ClientDebtsPanel::BitBtn52Click() {
  LayoutRun run;
  run.layout = "reldebitos";
  // Tested first, so that without a layout no slot is overwritten and no query runs.
  if (!layoutAvailable(w.session, w.state, run.layout)) return;
  const ClientDebtsInput in = input();
  w.writeSlots({{"VENDEDOR", in.seller}, {"ENTREGADOR", in.clientType}, {"STATUSOS4", in.application}});
  run.queries.push_back(clientDebtsQuery(in));
  runQuery(qdeb, run.queries.back());
  // Zero height takes these two bands out of the print, which leaves the client lines and the
  // total.
  run.bandHeights["bddeb1"] = 0;
  run.bandHeights["bddeb2"] = 0;
  std::string title =
      "Débitos Acumulados" + shownText(vapl) + " " + toBr(in.from) + " a " + toBr(in.to) + " " + shownText(nempresacob);
  // The seller is named only when one was chosen, so the title has no bare "Vend." at its end.
  if (in.seller) title += " Vend." + shownText(ncolabora);
  run.captions["titdeb"] = title;
  w.preview(run);
}

}  // namespace lumenar::reports
