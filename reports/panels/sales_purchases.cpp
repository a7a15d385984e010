#include "reports/panels/sales_purchases.h"

#include <initializer_list>
#include <string>

#include "core/data/conexao.h"
#include "core/layout/design_parts.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "reports/formrelatorios.h"
#include "reports/panels/exits.h"
#include "reports/panels/filters.h"

namespace lumenar::reports {

namespace d = core::design;

SalesPurchasesPanel::SalesPurchasesPanel(TFormrelatorios& window) : w(window), box(window.panel(kPageRecontagem)) {
  design();
  w.addOpener("EstoqueEntradaSada1Click", [this] { EstoqueEntradaSada1Click(); });
  w.addOpener("RecontagemdoEstoque1Click", [this] { RecontagemdoEstoque1Click(); });
  w.addOpener("Relaodeprodutos1Click", [this] { Relaodeprodutos1Click(); });
  BitBtn11.OnClick = [this] { BitBtn11Click(); };
  BitBtn12.OnClick = [this] { BitBtn12Click(w); };
  perFIMVdaCpa.OnExit = [this] { lb092.setText("12"); };
}

void SalesPurchasesPanel::design() {
  core::Tconexao& dm = w.session.conexao;
  lperiodo.setCaption("Período");
  lperiodo.setBounds(8, 16, 190, 14);
  perINIVdaCpa.setBounds(8, 30, 90, 21);
  perFIMVdaCpa.setBounds(102, 30, 90, 21);
  lookupGrid({{lvendedor, lb072, "Vendedor/Representante", dm.ds_colabora, "COD"}}, 8, 56, 1, 184);
  d::labelled(lmeses, lb092, 8, 94, 60, "Qtde meses");
  lb092.setStyle(forms::ComboStyle::DropDown);
  for (int m = 12; m >= 1; --m) lb092.items().add((m < 10 ? "0" : "") + std::to_string(m));
  lb092.setText("12");
  lookupGrid(
      {
          {lmarca, vdamar, "Marca", dm.ds_marca},
          {lgrupo, vdagpo, "Grupo", dm.ds_grupopro},
          {lsubgrupo, vdasubgpo, "Sub-Grupo", dm.ds_grupoprosub},
          {lcontrole, vdacpaControle, "Controle", dm.ds_controle},
          {lfornecedor, vdacpafornecedor, "Fornecedor do produto", dm.ds_fornecedor},
          {lempresa, vdacpaEmpresa, "Empresa", w.qlistaempresa},
      },
      204, 16, 3, 180);
  d::button(BitBtn11, "Imprimir", 204, 250);
  d::button(BitBtn12, "Sair", 288, 250);
}

void SalesPurchasesPanel::setCurrentYear() {
  const int year = static_cast<int>(reportDay(w.state).year());
  perINIVdaCpa.setDate(makeDate(year, 1, 1));
  perFIMVdaCpa.setDate(makeDate(year, 12, 31));
}

// Both openings: the brand, group, sub-group, supplier, company and seller
// start cleared; the control keeps what the user's row holds for the sales
// and purchases, and is cleared for the recount. The seller only names the
// report, so hidden it names nothing.
void SalesPurchasesPanel::prepare(bool sales) {
  for (forms::Control* c : std::initializer_list<forms::Control*>{&lperiodo, &lvendedor, &lb072, &lmeses, &lb092})
    c->setVisible(sales);
  reopenProductLists(w);
  for (forms::DBLookupComboBox* l : {&vdamar, &vdagpo, &vdasubgpo, &vdacpafornecedor}) resetLookup(*l, kNoSelection6);
  if (sales)
    showSlot(w, vdacpaControle, "GRUPOCTA");
  else
    resetLookup(vdacpaControle, kNoSelection6);
  resetLookup(vdacpaEmpresa);
  resetLookup(lb072);
  box.setCaption(sales ? "Configurações para Vendas e Compras" : "Configurações para recontagem do estoque");
  w.page(kPageRecontagem).setCaption(sales ? "Vendas/Compras" : "Recontagem");
  prepared_ = true;
  w.showPanel(kPageRecontagem);
}

void SalesPurchasesPanel::EstoqueEntradaSada1Click() {
  setCurrentYear();
  w.session.conexao.colabora.reopen();
  prepare(true);
}

// The recount runs on the period the panel last held, the current year at first.
void SalesPurchasesPanel::RecontagemdoEstoque1Click() {
  if (!prepared_) setCurrentYear();
  prepare(false);
}

// The page as it was left: only the company list is read again. Before any
// other opening it shows the recount.
void SalesPurchasesPanel::Relaodeprodutos1Click() {
  if (!prepared_) {
    RecontagemdoEstoque1Click();
    return;
  }
  w.listaEmpresa.reopen();
  w.showPanel(kPageRecontagem);
}

void SalesPurchasesPanel::BitBtn11Click() {
  SalesPurchasesInput in;
  in.from = perINIVdaCpa.date();
  in.to = perFIMVdaCpa.date();
  if (!periodAccepted(w, in.from, in.to)) return;
  // The averages of the recount, whose months are hidden, are per month of a year.
  const std::optional<int> months = lb092.visible() ? parseMonths(lb092.text()) : std::optional<int>(12);
  if (!months) {
    w.session.app.dialogs().message(kBadMonths);
    return;
  }
  in.months = *months;
  in.product = {filterKey(vdagpo), filterKey(vdasubgpo), filterKey(vdamar), filterKey(vdacpafornecedor),
                filterKey(vdacpaControle)};
  in.empresa = filterKey(vdacpaEmpresa);
  w.writeSlots({{"MARCA", in.product.marca},
                {"GRUPOPRO", in.product.grupo},
                {"SUBGPOPRO", in.product.subgrupo},
                {"GRUPOCTA", in.product.controle},
                {"FORNECEDOR", in.product.fornecedor}});
  const std::string titvdacpa = "Relatório analítico de Vendas e Compras - " + toBr(in.from) + " a " + toBr(in.to);
  const std::string titvdacpa2 =
      shownTexts({&vdacpaEmpresa, &vdacpafornecedor, &lb072, &vdamar, &vdagpo, &vdasubgpo, &vdacpaControle});
  VendacompraRequest request;
  request.rows = buildSalesPurchasesQuery(in);
  request.title = titvdacpa2.empty() ? titvdacpa : titvdacpa + " - " + titvdacpa2;
  core::callWindow(w.session, w.session.reports.vendacompra, request);
}

}  // namespace lumenar::reports
