/*
 * Runs the panel that prints the deliveries of a period. The constructor lays out the controls,
 * registers the menu opener with the window and ties each click to a method. Opening clears the
 * filters, the two pick clicks store a code beside the text that shows it, and the print click
 * gathers everything into a DeliveriesInput, has buildDeliveriesQuery turn it into a statement and
 * hands that to the relentregaAdm window.
 */
#include "reports/panels/deliveries.h"

#include "core/data/conexao.h"
#include "core/layout/design_parts.h"
#include "core/login/login_text.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "reports/adm/requests.h"
#include "reports/formrelatorios.h"
#include "reports/panels/filters.h"
#include "reports/panels/stock_filters.h"

namespace lumenar::reports {

namespace d = core::design;

DeliveriesPanel::DeliveriesPanel(TFormrelatorios& window) : w(window), box(window.panel(kPageEntregas)) {
  design();
  w.addOpener("Controledeentregas1Click", [this] { Controledeentregas1Click(); });
  lcliente.OnClick = [this] { lclienteClick(); };
  lproduto.OnClick = [this] { lprodutoClick(); };
  BitBtn54.OnClick = [this] { BitBtn54Click(); };
  BitBtn55.OnClick = [this] { w.hidePanel(kPageEntregas); };
}

void DeliveriesPanel::design() {
  core::Tconexao& dm = w.session.conexao;
  lperiodo.setCaption("Período");
  lperiodo.setBounds(8, 16, 190, 14);
  dtent1.setBounds(8, 30, 90, 21);
  dtent2.setBounds(102, 30, 90, 21);
  // The seller list names COD as its key, the column the statement joins vendedor on; the carrier
  // list leaves the key to lookupGrid's default.
  lookupGrid({{lvende, ebvende, "Colaborador/Representante", dm.ds_colabora, "COD"},
              {lentrega, dbentrega, "Entregador/Transportadora", dm.qtransp}},
             204, 16, 2, 250);
  for (auto [label, edit, caption, top] : {std::tuple{&lcliente, &edcliente, "Cliente", 56},
                                           std::tuple{&lproduto, &edproduto, "Produto", 94}}) {
    // Editable: clearing the name drops the filter of the client or product picked.
    d::labelled(*label, *edit, 204, top, 506, caption);
  }
  d::labelled(lagrupa, cgpoentrega, 8, 56, 184, "Opções de Agrupamento");
  fillCombo(cgpoentrega, deliveryGroupings(), "Produto");
  d::button(BitBtn54, "Imprimir", 204, 250);
  d::button(BitBtn55, "Sair", 288, 250);
}

void DeliveriesPanel::Controledeentregas1Click() {
  resetLookup(ebvende, kNoSelection6);
  resetLookup(dbentrega, kNoSelection6);
  for (forms::Edit* e : {&edcliente, &edproduto}) e->setText("");
  // The codes go together with their texts. A code left over from an earlier opening would filter
  // again as soon as anything was typed into its edit.
  client_.reset();
  product_.reset();
  // Both ends start on the same report day, so an untouched period covers one day.
  dtent1.setDate(reportDay(w.state));
  dtent2.setDate(reportDay(w.state));
  w.showPanel(kPageEntregas);
  w.session.conexao.colabora.reopen();
  w.session.conexao.transp.reopen();
}

void DeliveriesPanel::lclienteClick() {
  core::Session& s = w.session;
  // When the picking window is not available the method ends here, and the earlier code and text
  // both stay.
  if (!core::windowAvailable(s, static_cast<bool>(s.clients.pickClient))) return;
  core::Session::ClientWindow::Pick pick;
  pick.anyClient = true;
  const auto chosen = s.clients.pickClient(pick);
  client_ = chosen ? std::optional(chosen->codigo) : std::nullopt;
  edcliente.setText(chosen ? pickText(chosen->codigo, chosen->nome) : "");
}

void DeliveriesPanel::lprodutoClick() {
  core::Session& s = w.session;
  if (!core::windowAvailable(s, static_cast<bool>(s.products.pickProduct))) return;
  const auto chosen = s.products.pickProduct({});
  product_ = chosen ? std::optional(chosen->codigo) : std::nullopt;
  edproduto.setText(chosen ? pickText(chosen->codigo, chosen->nome) : "");
}

void DeliveriesPanel::BitBtn54Click() {
  DeliveriesInput in;
  in.from = dtent1.date();
  in.to = dtent2.date();
  if (!periodAccepted(w, in.from, in.to)) return;
  in.entregador = filterKey(dbentrega);
  in.vendedor = filterKey(ebvende);
  // A picked code counts only while its edit holds more than blanks: with code 12 stored and the
  // text wiped, in.cliente stays empty. Typed text is not looked up; the filter is the stored
  // code.
  if (!core::login::trimmed(edcliente.text()).empty()) in.cliente = client_;
  if (!core::login::trimmed(edproduto.text()).empty()) in.produto = product_;
  in.grouping = cgpoentrega.text();
  const std::optional<DeliveriesQuery> q = buildDeliveriesQuery(in);
  if (!q) {
    w.session.app.dialogs().message("Opção inválida");
    return;
  }
  // Written only after the period and the grouping are accepted, so a refused print does not reach
  // this step.
  w.writeSlots({{"VENDEDOR", in.vendedor}, {"ENTREGADOR", in.entregador}});
  RelentregaAdmRequest request;
  request.rows = q->rows;
  request.groupField = q->groupField;
  request.title = "Entregas por período " + toBr(in.from) + " a " + toBr(in.to) + " " + shownText(dbentrega);
  core::callWindow(w.session, w.session.reports.relentregaAdm, request);
}

}  // namespace lumenar::reports
