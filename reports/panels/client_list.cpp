/*
 * Drives the client listing from menu to preview. The constructor lays the controls out and wires
 * the buttons; opening the panel resets the period and lookups and reads the lists again. Printing
 * turns the controls into a ClientListInput, has clientListQuery build the statement and hands it
 * to the administrative layout. When the mailing box is ticked, the request also carries a
 * callback through which the printed client codes come back to markForMailing.
 */
#include "reports/panels/client_list.h"

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/layout/design_parts.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "reports/adm/admcliente3.h"
#include "reports/formrelatorios.h"
#include "reports/panels/filters.h"
#include "reports/panels/stock_filters.h"

namespace lumenar::reports {
namespace client_list_panel_detail {

// A lookup that is not chosen shows this key, which no list holds.
constexpr std::int64_t kNoCompanyOrCity = 9999;

}  // namespace client_list_panel_detail

namespace clp = client_list_panel_detail;

ClientListPanel::ClientListPanel(TFormrelatorios& window)
    : w(window), box(window.panel(kPageClientes)), qcida(window.session.conexao.IB_TVKTAB, "qcida") {
  // The statement is fixed here, but its vsetor value is set by Clientes1Click, so the city list
  // stays closed until the panel is first opened.
  qcida.setSql("select * from cancelamotivo where tipo=:vsetor order by nome");
  design();
  w.addOpener("Clientes1Click", [this] { Clientes1Click(); });
  btimpcli.OnClick = [this] { btimpcliClick(); };
  btsaircli.OnClick = [this] { w.hidePanel(kPageClientes); };
}

void ClientListPanel::design() {
  namespace d = core::design;
  core::Tconexao& dm = w.session.conexao;
  lper.setCaption("Período de vendas");
  lper.setBounds(8, 16, 120, 14);
  dtclii.setBounds(8, 30, 100, 21);
  late.setCaption("Até");
  late.setBounds(112, 34, 24, 14);
  dtclif.setBounds(136, 30, 100, 21);
  d::labelled(lcola, clicola, 8, 56, 300, "Colaborador/Representante");
  d::lookup(clicola, nullptr, "", dm.ds_colabora, "COD", "NOME");
  radioColumn(gpvend, "Selecionar Vendedor", 8, 96, 300, {{&vdop1, "Definido no cliente"}, {&vdop2, "Vendedor que realizou a vda"}});
  vdop2.setChecked(true);
  d::labelled(ltipocli, dbtipocli, 8, 158, 300, "Tipo de clientes");
  d::lookup(dbtipocli, nullptr, "", w.qtipocola, "CODIGO", "NOME");
  d::labelled(lcida, dbcida, 8, 198, 240, "Cidade");
  d::lookup(dbcida, nullptr, "", dqcida, "CODIGO", "NOME");
  d::labelled(lestado, edestado, 254, 198, 54, "Estado");
  d::labelled(lemp, dbempadmcli, 8, 238, 300, "Empresa");
  d::lookup(dbempadmcli, nullptr, "", w.qlistaempresa, "CODIGO", "NOME");
  d::labelled(lordem, opordem, 320, 16, 200, "Ordem");
  // The preselected text has to match a caption of clientListOrders letter for letter, because the
  // query is later chosen by that text.
  fillCombo(opordem, clientListOrders(), "5-Valor Decrescente");
  radioColumn(gpcli, "Imprimir", 320, 56, 300,
              {{&opcli3, "Imprimir somente clientes sem vendas"},
               {&opcli4, "Imprimir somente clientes com vendas"},
               {&opcli5, "Imprimir todos"}});
  opcli4.setChecked(true);
  gpml.setCaption("Clientes");
  gpml.setBounds(320, 138, 300, 58);
  const std::pair<forms::CheckBox*, const char*> statuses[] = {
      {&opml1, "Ativos"}, {&opml2, "Restrição"}, {&opml3, "Negativos"}, {&opml4, "Inativos"}};
  // Four boxes 70 wide at steps of 72 start at 8, 80, 152 and 224; the last ends at 294, inside
  // the 300 of the group.
  int x = 8;
  for (const auto& [check, caption] : statuses) {
    check->setCaption(caption);
    check->setBounds(x, 16, 70, 17);
    x += 72;
  }
  opml1.setChecked(true);
  opml5.setCaption("Gerar Mala Direta dos clientes listados");
  opml5.setBounds(320, 204, 300, 17);
  d::button(btimpcli, "Imprimir", 320, 250);
  d::button(btsaircli, "Sair", 404, 250);
}

// The lists are read afresh; no company, city, seller or type is chosen,
// and no mailing is asked for until the user ticks it again.
void ClientListPanel::Clientes1Click() {
  // The period runs from thirty days back up to the report day: for 31 March it shows 1 March to
  // 31 March.
  const Date day = reportDay(w.state);
  dtclii.setDate(addDays(day, -30));
  dtclif.setDate(day);
  w.session.conexao.colabora.reopen();
  w.listaEmpresa.reopen();
  // The window's type list is shared with other panels, which set their own statement on it, so it
  // is closed and given this one again at each opening.
  w.tipocola.close();
  w.tipocola.setSql("select * from cancelamotivo where cancelamotivo.tipo='Tcl' order by nome");
  w.tipocola.open();
  qcida.close();
  qcida.setParam("vsetor", std::string("Cid"));
  qcida.open();
  resetLookup(dbempadmcli, clp::kNoCompanyOrCity);
  resetLookup(dbcida, clp::kNoCompanyOrCity);
  resetLookup(clicola);
  resetLookup(dbtipocli);
  opml5.setChecked(false);
  w.showPanel(kPageClientes);
}

// The city travels as the text shown, not as its key, because the statement compares c.cidade with
// a name. The order of the four statuses is a contract with kStatusLetters: position 0 is A, then
// R, N and I.
ClientListInput ClientListPanel::input() {
  ClientListInput in;
  in.from = dtclii.date();
  in.to = dtclif.date();
  in.company = chosenKey(dbempadmcli);
  in.seller = chosenKey(clicola);
  in.sellerOfClient = vdop1.checked();
  in.clientType = chosenKey(dbtipocli);
  in.city = shownText(dbcida);
  in.state = edestado.text();
  in.statuses = {opml1.checked(), opml2.checked(), opml3.checked(), opml4.checked()};
  in.ordering = opordem.text();
  return in;
}

// Nothing is previewed when the period check fails or the ordering text matches no known item; the
// second case ends without a message from here.
void ClientListPanel::btimpcliClick() {
  const ClientListInput in = input();
  if (!periodInOrder(w.session, in.from, in.to)) return;
  const std::optional<AdmQuery> rows = clientListQuery(in);
  if (!rows) return;
  adm::Admcliente3Request request;
  request.rows = *rows;
  // The seller and company that show, then the period; none chosen, no gap.
  const std::string chosen = shownTexts({&clicola, &dbempadmcli});
  request.title = "Vendas de Clientes " + (chosen.empty() ? "" : chosen + " ") + toBr(in.from) + " a " + toBr(in.to);
  // The last branch also covers the case of no radio being checked, which then lists clients with
  // and without sales.
  request.print = opcli3.checked()   ? adm::ClientRows::WithoutSales
                  : opcli4.checked() ? adm::ClientRows::WithSales
                                     : adm::ClientRows::All;
  // Compared with the literal caption, so renaming that item in the list of orders must be done
  // here too.
  request.tradeName = in.ordering == "3-Fantasia";
  // Left unset when the box is off, so a plain listing keeps the earlier marks. The callback holds
  // this panel, which must still exist when it is called.
  if (opml5.checked()) request.printed = [this](const std::vector<std::int64_t>& printed) { markForMailing(printed); };
  adm::previewAdmcliente3(w.session, request);
}

// The unit's result is an error text, and an empty one means it was committed. An empty list of
// codes still clears the old marks.
void ClientListPanel::markForMailing(const std::vector<std::int64_t>& printed) {
  db::Transaction& tr = w.session.conexao.IB_TVKTAB;
  const std::string failure = db::runCommittedUnit(
      tr,
      [&] {
        // Clearing comes first, since afterwards it would wipe the new marks as well. Rows whose
        // etiq is null carry no mark and are not rewritten.
        db::execute(tr, "update clientes set etiq=:vmala where etiq is not null", {{"vmala", std::string()}});
        db::Statement mark(tr, "marcaclie");
        mark.sql() = "update clientes set etiq='S' where codigo=:vcod";
        // One statement serves the whole list; between runs just the client code changes.
        for (std::int64_t code : printed) {
          mark.paramByName("vcod") = code;
          mark.execQuery();
        }
      },
      retry);
  if (!failure.empty()) w.session.app.dialogs().message("Mala direta não gerada: " + failure);
}

}  // namespace lumenar::reports
