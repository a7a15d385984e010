/*
 * Runs the panel that prints items sold or bought in a period. Opening it refills the lists and
 * clears earlier picks; the client, supplier and product windows then store codes in party_ and
 * product_, which the edits only display. Printing gathers the controls through input(), has the
 * queries built from them and previews the result, with a second preview when there is a quoted
 * list. The chosen kind decides whether a client or a supplier applies.
 */
#include "reports/panels/consumption.h"

#include <algorithm>

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/layout/design_parts.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "reports/formrelatorios.h"
#include "reports/panels/filters.h"
#include "reports/panels/picks.h"

namespace lumenar::reports {

namespace d = core::design;

namespace consumption_detail {

constexpr const char* kSale = "Venda";

// Without frmfuncoes the answer is no; the pointer is tested before UserFlag is called on it.
bool maySeeSales(TFormrelatorios& w) { return w.session.frmfuncoes && w.session.frmfuncoes->UserFlag("O003") == "S"; }

}  // namespace consumption_detail

ConsumptionPanel::ConsumptionPanel(TFormrelatorios& window) : w(window), box(window.panel(kPageConsumo)) {
  design();
  // The opener and the handlers capture this, so the panel must stay at its address as long as
  // they can be called.
  w.addOpener("Relaodeconsumo1Click", [this] { Relaodeconsumo1Click(); });
  lcliente.OnClick = [this] { lclienteClick(); };
  lfornecedor.OnClick = [this] { lfornecedorClick(); };
  lproduto.OnClick = [this] { lprodutoClick(); };
  // A pick of the other side no longer applies once the user changes sides.
  cbtipopedido.OnChange = [this] {
    // A client pick has supplier false: moving to kConsumptionPurchase compares false with true
    // and drops it, while moving between two sale kinds keeps it. The product pick stays either
    // way.
    if (party_ && party_->supplier != (cbtipopedido.text() == kConsumptionPurchase)) {
      party_.reset();
      cocliente.setText("");
    }
  };
  BitBtn34.OnClick = [this] { BitBtn34Click(); };
  BitBtn35.OnClick = [this] { w.hidePanel(kPageConsumo); };
}

void ConsumptionPanel::design() {
  core::Tconexao& dm = w.session.conexao;
  lper.setCaption("Período");
  lper.setBounds(8, 16, 100, 14);
  itensini.setBounds(8, 30, 90, 21);
  itensfim.setBounds(102, 30, 90, 21);
  // The kinds are not filled in here because they depend on the user's right; Relaodeconsumo1Click
  // fills them at each opening.
  d::labelled(ltipo, cbtipopedido, 8, 56, 184, "Tipo do Pedido");
  lcliente.setCaption("Cliente");
  lcliente.setBounds(8, 96, 60, 14);
  lfornecedor.setCaption("Fornecedor");
  lfornecedor.setBounds(72, 96, 80, 14);
  cocliente.setBounds(8, 110, 360, 21);
  cocliente.setReadOnly(true);
  lproduto.setCaption("Produto");
  lproduto.setBounds(8, 136, 60, 14);
  coproduto.setBounds(8, 150, 360, 21);
  coproduto.setReadOnly(true);
  lookupGrid(
      {
          {lgrupo, cogrupo, "Grupo", dm.ds_grupopro},
          {lsub, cosub, "Sub-Grupo", dm.ds_grupoprosub},
          {lcontr, dbcontr, "Controle", dm.ds_controle},
          {lmarca, dbmarcaconsumo, "Marca", dm.ds_marca},
          {lvende, dbvende, "Vendedor/Comprador", dm.ds_colabora, "COD"},
          {lempresa, dbempresaconsumo, "Empresa", w.qlistaempresa},
      },
      380, 16, 2, 190);
  d::labelled(lfatura, icfatura, 380, 130, 120, "Faturamento");
  fillCombo(icfatura, consumptionBillings(), "Geral");
  d::labelled(lagrupa, icagrupa, 506, 130, 150, "Agrupamento");
  fillCombo(icagrupa, consumptionGroupings(), "Cliente/Fornecedor");
  opcoana.setCaption("Relatório analítico");
  opcoana.setBounds(8, 180, 180, 17);
  itenscusto.setCaption("Imprimir Custo");
  itenscusto.setBounds(8, 200, 180, 17);
  // Set once at construction. Reopening the panel resets neither this box nor opcoana, so the last
  // choice remains.
  itenscusto.setChecked(true);
  d::button(BitBtn34, "Imprimir", 8, 250);
  d::button(BitBtn35, "Sair", 92, 250);
}

void ConsumptionPanel::showKind(const char* kind) {
  const std::vector<std::string> kinds = consumptionKinds(consumption_detail::maySeeSales(w));
  // front() needs a non-empty list, so consumptionKinds must give every user at least one kind.
  cbtipopedido.setText(std::find(kinds.begin(), kinds.end(), kind) != kinds.end() ? kind : kinds.front());
}

void ConsumptionPanel::Relaodeconsumo1Click() {
  const bool sales = consumption_detail::maySeeSales(w);
  fillCombo(cbtipopedido, consumptionKinds(sales), sales ? consumption_detail::kSale : kConsumptionPurchase);
  reopenProductLists(w);
  w.session.conexao.colabora.reopen();
  for (forms::DBLookupComboBox* l : {&cogrupo, &cosub, &dbcontr, &dbmarcaconsumo, &dbvende, &dbempresaconsumo})
    resetLookup(*l);
  // Codes and edits are cleared together; a code left behind would filter the report while its
  // edit looked empty.
  party_.reset();
  product_.reset();
  cocliente.setText("");
  coproduto.setText("");
  icfatura.setText("Geral");
  icagrupa.setText("Cliente/Fornecedor");
  itensini.setDate(today());
  itensfim.setDate(today());
  w.showPanel(kPageConsumo);
}

void ConsumptionPanel::lclienteClick() {
  // An empty result leaves the earlier pick and its text as they were.
  if (const auto chosen = pickAnyClient(w.session)) pickParty(*chosen, false);
}

void ConsumptionPanel::lfornecedorClick() {
  if (const auto chosen = pickSupplier(w.session)) pickParty(*chosen, true);
}

// A client's pick shows a sale kind, a supplier's "Compra".
void ConsumptionPanel::pickParty(const PanelPick& chosen, bool supplier) {
  // Comes before party_ is set: if the new text raises OnChange, the handler can clear only the
  // old pick, not this one.
  showKind(supplier ? kConsumptionPurchase : consumption_detail::kSale);
  party_ = Party{chosen.code, supplier};
  cocliente.setText(pickText(chosen.code, chosen.name));
}

void ConsumptionPanel::lprodutoClick() {
  if (const auto chosen = pickProduct(w.session)) {
    product_ = chosen->code;
    coproduto.setText(pickText(chosen->code, chosen->name));
  }
}

ConsumptionInput ConsumptionPanel::input() {
  ConsumptionInput in;
  in.from = itensini.date();
  in.to = itensfim.date();
  in.kind = cbtipopedido.text();
  // The party counts only if its side matches the kind, so a client's code does not reach a
  // purchase query as if it were a supplier's.
  if (party_ && party_->supplier == (in.kind == kConsumptionPurchase)) in.party = party_->code;
  in.product = product_;
  in.keys.grupo = filterKey(cogrupo);
  in.keys.subgrupo = filterKey(cosub);
  in.keys.controle = filterKey(dbcontr);
  in.keys.marca = filterKey(dbmarcaconsumo);
  in.person = filterKey(dbvende);
  in.empresa = filterKey(dbempresaconsumo);
  in.billing = icfatura.text();
  in.grouping = icagrupa.text();
  return in;
}

void ConsumptionPanel::BitBtn34Click() {
  core::Session& s = w.session;
  const ConsumptionInput in = input();
  if (!periodAccepted(w, in.from, in.to)) return;
  const std::vector<std::string> kinds = consumptionKinds(consumption_detail::maySeeSales(w));
  const std::optional<ConsumptionQueries> q = buildConsumptionQueries(in);
  // The right is checked again at print time against the kind read from the combo, so one outside
  // the user's list is refused even when queries could be built for it.
  if (!q || std::find(kinds.begin(), kinds.end(), in.kind) == kinds.end()) {
    s.app.dialogs().message("Opção inválida");
    return;
  }
  w.state.vtipoconsumo = q->purchase ? "f" : "c";
  const std::string period = toBr(in.from) + " a " + toBr(in.to) + " " + shownText(dbvende);
  ConsumoItensRequest request;
  request.rows = q->lines;
  request.title = (q->purchase ? "Produtos comprados - " : "Produtos vendidos - ") + period + " " + shownText(dbcontr) +
                  " " + cocliente.text();
  request.showCost = itenscusto.checked();
  request.analytic = opcoana.checked();
  request.groupField = q->grouping.groupField;
  request.productGroupFields = q->grouping.productGroupFields;
  request.titleField = q->grouping.titleField;
  request.subtitleField = q->grouping.subtitleField;
  request.dateCaption = q->purchase ? "Dt.Compra" : "Dt.Venda";
  request.personCaption = q->purchase ? "Comprador" : "Vendedor";
  // Cleared before each of the two previews, so entries left from an earlier one are not carried
  // over.
  w.state.stockTotals.clear();
  // When callWindow returns false for the first preview, the quoted list is not shown either.
  if (!core::callWindow(s, s.reports.consumoItens, request) || !q->quoted) return;
  // The same request is reused: rows and title change, while cost, grouping and captions stay as
  // set for the first preview.
  request.rows = *q->quoted;
  request.title = "Produtos Orçados - " + period + " " + cocliente.text();
  w.state.stockTotals.clear();
  s.reports.consumoItens(request);
}

}  // namespace lumenar::reports
