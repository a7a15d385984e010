/*
 * Runs the panel that prints the loading sheets, plus a purchase list that needs no panel.
 * Vendas1Click shows the panel and puts its filters back to their starting values; BitBtn65Click
 * reads them once into a DeliveryInput and builds up to three statements from it, so the sheets
 * agree on carrier, load and seller. Compras1Click goes straight from pendingPurchases to its
 * report window.
 */
#include "reports/panels/delivery_products.h"

#include "core/data/conexao.h"
#include "core/layout/design_parts.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "reports/adm/requests.h"
#include "reports/formrelatorios.h"
#include "reports/panels/filters.h"
#include "reports/panels/stock_filters.h"

namespace lumenar::reports {

namespace d = core::design;

DeliveryProductsPanel::DeliveryProductsPanel(TFormrelatorios& window) : w(window), box(window.panel(kPageProdEntrega)) {
  design();
  w.addOpener("Vendas1Click", [this] { Vendas1Click(); });
  w.addOpener("Compras1Click", [this] { Compras1Click(); });
  BitBtn65.OnClick = [this] { BitBtn65Click(); };
  BitBtn66.OnClick = [this] { w.hidePanel(kPageProdEntrega); };
}

void DeliveryProductsPanel::design() {
  core::Tconexao& dm = w.session.conexao;
  radioColumn(gptabela, "Tabela", 8, 16, 120, {{&ope01, "Faturados"}, {&ope02, "A Faturar"}});
  lookupGrid({{ltransp, transpprod, "Transportadora/Entregador", dm.qtransp},
              {lvende, vendeprod, "Vendedor/Representante", dm.ds_colabora, "COD"},
              {lgrupo, entregagpopro, "Grupo de produtos", dm.ds_grupopro}},
             136, 16, 2, 230);
  d::labelled(lcarga, edcarga, 372, 54, 230, "Carga");
  edcarga.setMaxLength(20);
  d::labelled(lordem, cbordem, 8, 92, 120, "Ordem");
  // The starting text has to match a caption of deliveryOrders, because buildDeliveryProducts
  // looks the ordering up by that text.
  fillCombo(cbordem, deliveryOrders(), "Cód.Fábrica");
  d::labelled(limpcod, impcod, 8, 130, 120, "Imprimir código");
  fillCombo(impcod, {"Cód. Interno", "Cód. Fábrica", "Cód. Barras"}, "Cód. Interno");
  entregaana.setCaption("Analítico");
  entregaana.setBounds(136, 96, 120, 17);
  d::button(BitBtn65, "Imprimir", 8, 250);
  d::button(BitBtn66, "Sair", 92, 250);
}

void DeliveryProductsPanel::Vendas1Click() {
  core::Tconexao& dm = w.session.conexao;
  w.showPanel(kPageProdEntrega);
  dm.transp.reopen();
  dm.colabora.reopen();
  dm.grupopro.reopen();
  for (forms::DBLookupComboBox* l : {&transpprod, &vendeprod, &entregagpopro}) resetLookup(*l);
  edcarga.setText("");
  // Same starting source as the default of DeliveryInput, ToInvoice.
  ope02.setChecked(true);
  cbordem.setText("Cód.Fábrica");
  impcod.setText("Cód. Interno");
  entregaana.setChecked(false);
}

void DeliveryProductsPanel::Compras1Click() {
  CompraentRequest request;
  request.rows = pendingPurchases();
  core::callWindow(w.session, w.session.reports.compraent, request);
}

// The sheets preview one after the other, each over its own statement (each
// sheet starts its running totals afresh on its first page); an empty load
// still prints its sheets with their titles.
void DeliveryProductsPanel::BitBtn65Click() {
  DeliveryInput in;
  // Only ope01 is read: whenever it is not checked, the source is ToInvoice.
  in.source = ope01.checked() ? DeliverySource::Invoiced : DeliverySource::ToInvoice;
  in.carrier = filterKey(transpprod);
  in.seller = filterKey(vendeprod);
  in.group = filterKey(entregagpopro);
  in.load = edcarga.text();
  in.order = cbordem.text();
  // Of the three builders only this one reads in.order and can refuse. Building it first stops a
  // bad ordering before a sheet opens.
  const std::optional<StockQuery> products = buildDeliveryProducts(in);
  if (!products) {
    w.session.app.dialogs().message("Opção inválida");
    return;
  }
  const bool invoiced = in.source == DeliverySource::Invoiced;
  const std::string kind = invoiced ? "faturados" : "a faturar";
  core::Session& s = w.session;
  w.state.stockTotals.clear();
  RelentregaRequest byProduct;
  byProduct.rows = *products;
  byProduct.title = "Relação de produtos para cargas " + kind;
  byProduct.impcod = impcod.text();
  // A false result ends the run, so the later sheets are not tried.
  if (!core::callWindow(s, s.reports.relentrega, byProduct)) return;
  RelentregaufRequest byCity;
  byCity.rows = buildDeliveryCities(in);
  byCity.title = "Relação das cidades para cargas " + kind;
  byCity.analytic = entregaana.checked();
  // The call stands before the test of invoiced on purpose: the city sheet is due for both
  // sources, and only the receivables are left out for orders still to invoice. Swapping the two
  // would lose the city sheet for those orders.
  if (!core::callWindow(s, s.reports.relentregauf, byCity) || !invoiced) return;
  RelentregapedRequest receivables;
  receivables.rows = buildDeliveryReceivables(in);
  core::callWindow(s, s.reports.relentregaped, receivables);
}

}  // namespace lumenar::reports
