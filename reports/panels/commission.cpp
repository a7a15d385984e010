/*
 * Calculates and prints seller commissions on one of eight bases, and can mark them as paid. The
 * print button validates seller and password, fills a CommissionInput and opens the write unit for
 * a pay-off; run() then opens the queries of the chosen basis and previews its layouts. Queries go
 * through open(), which also records them in opened_, and each preview receives that record. The
 * pay-off flag and the write unit live in the window's state for one run and are taken back when
 * it ends.
 */
#include "reports/panels/commission.h"

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/layout/design_parts.h"
#include "core/security/password.h"
#include "core/state.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "reports/financial/financial.h"
#include "reports/formrelatorios.h"
#include "reports/panels/filters.h"
#include "reports/report_pages.h"

namespace lumenar::reports {

namespace d = core::design;
using B = CommissionBasis;

// The four queries share the connection's transaction with the rest of the window, and they stay
// closed until run() gives them a statement.
CommissionPanel::CommissionPanel(TFormrelatorios& window)
    : w(window),
      box(window.panel(kPageComissao)),
      qcomissao(window.session.conexao.IB_TVKTAB, "qcomissao"),
      qcomissao2(window.session.conexao.IB_TVKTAB, "qcomissao2"),
      inadi(window.session.conexao.IB_TVKTAB, "inadi"),
      descontos(window.session.conexao.IB_TVKTAB, "descontos") {
  design();
  w.addOpener("Comissoporvendas1Click", [this] { Comissoporvendas1Click(); });
  cop4.OnClick = [this] { cop4Click(); };
  BitBtn5.OnClick = [this] { BitBtn5Click(); };
  BitBtn6.OnClick = [this] { BitBtn6Click(); };
}

void CommissionPanel::design() {
  d::labelled(lvendeco, nvendeco, 8, 16, 220, "Vendedor");
  d::lookup(nvendeco, nullptr, "", w.session.conexao.ds_colabora, "COD", "NOME");
  lper.setCaption("Período");
  lper.setBounds(8, 54, 100, 14);
  comini.setBounds(8, 68, 100, 21);
  comfim.setBounds(112, 68, 100, 21);
  gpopcoes.setCaption("Opções para cálculo");
  gpopcoes.setBounds(236, 12, 300, 176);
  const std::pair<forms::RadioButton*, const char*> bases[] = {
      {&gpocart, "Tipo de carteira"},       {&gpodata, "Data de emissão "},
      {&optabitens, "Itens pedido de venda"}, {&oppedquita, "Itens pedido de venda quitados"},
      {&opdtbaixa, "Data de baixa"},        {&opgpocomi, "Grupo de produtos"},
      {&optitlib, "Títulos Pendentes - Itens"}, {&opdiftab, "Diferença entre tabelas"}};
  int y = 16;
  for (const auto& [rb, caption] : bases) {
    rb->setCaption(caption);
    rb->setBounds(8, y, 200, 17);
    y += 19;
  }
  optabitens.setChecked(true);
  // The radios start at 16 and step by 19, so the eighth, the difference between tables, sits at
  // 16 + 7 * 19 = 149, level with this combo.
  diftab.setBounds(212, 149, 50, 21);
  for (const char* t : {"1", "2", "3", "4", "5", "6"}) diftab.items().add(t);
  diftab.setItemIndex(0);
  gpimp.setCaption("Imprimir");
  gpimp.setBounds(544, 12, 224, 120);
  const std::pair<forms::CheckBox*, const char*> prints[] = {{&cop1, "Total por dia"}, {&cop2, "Lançamentos"},
                                                             {&cop3, "Produtos"},      {&cop5, "% Margem Venda"},
                                                             {&cop6, "Agrupar"}};
  y = 16;
  for (const auto& [cb, caption] : prints) {
    cb->setCaption(caption);
    cb->setBounds(8, y, 200, 17);
    y += 19;
  }
  cop1.setChecked(true);
  cop2.setChecked(true);
  cop4.setCaption("Quitar comissão");
  cop4.setBounds(8, 100, 140, 17);
  d::labelled(lse, ese, 8, 120, 140, "Senha");
  ese.setPasswordChar(U'*');
  lse.setVisible(false);
  ese.setVisible(false);
  pncuscpa.setCaption("Custo");
  pncuscpa.setBounds(544, 136, 224, 40);
  rdcus.setCaption("Custo");
  rdcus.setBounds(8, 16, 90, 17);
  rdcpa.setCaption("Compra");
  rdcpa.setBounds(100, 16, 90, 17);
  rdcus.setChecked(true);
  d::button(BitBtn5, "Imprimir", 236, 200);
  d::button(BitBtn6, "Sair", 320, 200);
}

// Totals of an earlier report are dropped here, and the user's record is read again on each
// opening.
void CommissionPanel::Comissoporvendas1Click() {
  w.showPanel(kPageComissao);
  w.state.totals.clear();
  comini.setDate(today());
  comfim.setDate(today());
  w.reloadUser();
}

// The password field shows just while the pay-off is ticked, and toggling the box either way
// erases what was typed.
void CommissionPanel::cop4Click() {
  lse.setVisible(cop4.checked());
  ese.setVisible(cop4.checked());
  ese.setText("");
}

void CommissionPanel::BitBtn6Click() { w.hidePanel(kPageComissao); }

CommissionBasis CommissionPanel::basis() const {
  // The position in this array is the numeric value of the basis, so its order must follow the
  // enum and not the layout on screen. With no radio checked the result is Itens.
  const forms::RadioButton* const order[] = {&gpocart,   &gpodata,   &optabitens, &oppedquita,
                                             &opdtbaixa, &opgpocomi, &optitlib,   &opdiftab};
  for (int i = 0; i < 8; ++i)
    if (order[i]->checked()) return static_cast<B>(i);
  return B::Itens;
}

// Use this instead of runQuery for whatever a layout needs: a query that is not recorded in
// opened_ would be absent from the previews' list.
void CommissionPanel::open(db::Query& q, const LayoutQuery& lq) {
  runQuery(q, lq);
  opened_.push_back(lq);
}

// The seller is the one chosen here, read again for the run; the password
// is the authenticated user's own, checked as every password is.
void CommissionPanel::BitBtn5Click() {
  core::Session& s = w.session;
  forms::Dialogs& dialogs = s.app.dialogs();
  CommissionInput in;
  in.basis = basis();
  in.from = comini.date();
  in.to = comfim.date();
  in.entries = cop2.checked();
  in.today = today();
  const auto seller = chosenKey(nvendeco);
  // The basis of settled items may run without a seller; in.seller then keeps its initial value
  // and the name in the titles stays empty.
  if (!seller && in.basis != B::ItensQuitados) {
    dialogs.message("Escolha o vendedor");
    return;
  }
  if (cop4.checked()) {
    const std::string typed = ese.text();
    // The field is emptied as soon as it is read, so the password does not remain on screen if the
    // check fails.
    ese.setText("");
    // The record is read again first, so the comparison uses the password stored now and not one
    // loaded when the panel opened.
    w.reloadUser();
    db::Query& user = s.frmfuncoes->fusuario;
    // A closed query or a missing user counts as a wrong password, and the run ends before
    // anything is printed.
    if (!user.active() || user.isEmpty() || !security::verifyPassword(typed, user.fieldByName("SENHA").asString())) {
      dialogs.message("Senha inválida");
      return;
    }
    w.state.vquitacomissao =
        dialogs.confirm("Deseja realmente Quitar as comissões após a impressão ?") ? "s" : "n";
    // A pay-off is possible on the wallet-type basis alone. For another basis the user is told so
    // and the report still prints, with the flag back at "n".
    if (w.state.vquitacomissao == "s" && in.basis != B::TipoCarteira) {
      dialogs.message(kBasisPaysNothing);
      w.state.vquitacomissao = "n";
    }
  } else {
    w.state.vquitacomissao = "n";
  }
  std::string sellerName;
  if (seller) {
    in.seller = *seller;
    db::Query staff(s.conexao.IB_TVKTAB, "vendedorcomissao");
    staff.setSql("select nome, qg from vendedor where cod=:vcod");
    staff.setParam("vcod", *seller);
    staff.open();
    // A seller deleted since the list was read gives no row: the name stays empty and settledOnly
    // keeps its initial value.
    if (!staff.isEmpty()) {
      sellerName = staff.fieldByName("NOME").asString();
      in.settledOnly = staff.fieldByName("QG").asString() == "Q";
    }
    // Moves the shared staff query to the chosen seller as well, apart from the private query used
    // above.
    s.conexao.colabora.locate("COD", db::Value{*seller});
  }
  // Without this the previews would also receive the queries recorded by the previous run.
  opened_.clear();
  // The pay-off is one unit of the whole run: what the layouts mark while
  // they print is committed when the last preview returned, or not at all.
  // The flag holds for this run only.
  struct RunScope {
    ReportsState& st;
    std::optional<financial::PrintWrites> unit;
    // A destructor does the reset so that it also happens when an exception leaves the run. Its
    // body executes before the members are destroyed, so the state's pointer is already null when
    // the unit goes away.
    ~RunScope() {
      st.printWrites = nullptr;
      st.vquitacomissao = "n";
    }
  } scope{w.state, {}};
  // The unit is created for a confirmed pay-off alone; in a plain print the pointer stays null and
  // finish() below is skipped.
  if (w.state.vquitacomissao == "s") w.state.printWrites = &scope.unit.emplace(s.conexao.IB_TVKTAB);
  run(in, sellerName);
  ese.setText("");
  // finish() is reached after run() has returned, hence after the last preview. On failure the
  // text depends on the cause: a record locked by someone else, or the error itself.
  if (scope.unit && !scope.unit->finish())
    dialogs.message(scope.unit->lockConflict() ? kPayOffInUse : "Nenhuma comissão foi quitada: " + scope.unit->error());
}

// Returns false when the user cancels the start date or types an invalid one. A layout that cannot
// be previewed ends its own series but still gives true.
bool CommissionPanel::run(CommissionInput& in, const std::string& sellerName) {
  core::Session& s = w.session;
  forms::Dialogs& dialogs = s.app.dialogs();
  w.state.totals.clear();
  const std::string period = toBr(in.from) + " a " + toBr(in.to);
  // Collects the settings common to the layouts; both branches below copy it and add their own.
  LayoutRun base;
  base.bandHeights["bdcdt1"] = 0;
  base.bandHeights["bdcdt2"] = 0;
  for (const char* c : {"cdt6", "ttmargem", "ltmargem"}) base.visible[c] = cop5.checked();
  for (const char* b : {"bdcdt3", "bandcomitens3", "bdlibera02"}) base.bandHeights[b] = in.entries ? 14 : 0;
  const std::pair<const char*, bool> options[] = {{"cop1", cop1.checked()}, {"cop2", cop2.checked()},
                                                  {"cop3", cop3.checked()}, {"cop5", cop5.checked()},
                                                  {"cop6", cop6.checked()}, {"rdcus", rdcus.checked()},
                                                  {"rdcpa", rdcpa.checked()}};
  for (const auto& [name, on] : options) base.options[name] = yesNo(on);
  base.options["diftab"] = diftab.text();
  base.options["vquitacomissao"] = w.state.vquitacomissao;
  // A seller of 0 means none was chosen, and the option is then left out.
  if (in.seller) base.options["vvend"] = std::to_string(in.seller);
  // A basis that previews several layouts stops at one that is not there.
  const auto preview = [&](const char* layout, LayoutRun run) {
    run.layout = layout;
    run.queries = opened_;
    return w.preview(run);
  };

  // Settled bases need one more date, the start of the sales, and print a single layout. They
  // return here, without the occurrences that the other bases load.
  if (settledBasis(in.basis)) {
    std::string typed = "01/05/2007";
    if (!dialogs.inputQuery("Início das vendas", "Data", typed)) return false;
    const auto start = parseBr(typed);
    if (!start) {
      dialogs.message("'" + typed + "' não é uma data válida");
      return false;
    }
    in.salesFrom = *start;
    open(qcomissao, commissionQuery(in));
    w.state.totals.clear();
    LayoutRun run = base;
    run.bandHeights["bdtitcomi"] = 0;
    run.bandHeights["bdquita1"] = 0;
    run.bandHeights["bdquita2"] = in.entries ? 14 : 0;
    const std::string title = "Comissão de " + sellerName + " " + period;
    run.captions["tituloiq"] = title;
    run.captions["titcomiquita"] = title;
    preview(in.basis == B::DataBaixa ? "comidtbaipg" : "comiitenspg", run);
    return true;
  }

  LayoutRun run = base;
  if (in.basis == B::TipoCarteira) {
    run.captions["titinadi"] = "Clientes inadimplentes de " + shownText(nvendeco) + " até " + toBr(in.today);
    // Opened ahead of the commission itself, because the third layout of this basis lists these
    // clients.
    open(inadi, delinquentQuery(in));
  }
  // Item bases fill qcomissao2 and the others qcomissao, so the two kinds of result do not share a
  // query.
  open(itemBasis(in.basis) ? qcomissao2 : qcomissao, commissionQuery(in));
  run.captions["ltitcomi"] = "Período: Dt Cadastro " + period + " " + sellerName;
  run.captions["titcomdt"] = run.captions["ltitcomi"];
  open(s.conexao.locorre, occurrencesQuery(in));
  // The seller's name is taken from the first occurrence; without occurrences in the period the
  // captions get an empty name.
  const std::string occurrenceSeller =
      s.conexao.locorre.isEmpty() ? std::string() : s.conexao.locorre.fieldByName("NVEND").asString();
  run.captions["titocorre"] = "Ocorrências no período de " + period;
  run.captions["titocorre1"] = "Movimentação de: " + occurrenceSeller;
  run.captions["assvendedor"] = occurrenceSeller;
  w.state.totals.clear();
  run.bandHeights["RLBand77"] = in.entries ? 16 : 0;
  // Replaces the height of 14 set in base for these layouts: 16 with entries, still 0 without.
  run.bandHeights["bdcdt3"] = in.entries ? 16 : 0;
  run.bandHeights["RLBand96"] = cop1.checked() ? 16 : 0;
  run.bandHeights["RLBand99"] = 0;
  run.bandHeights["RLBand100"] = 0;

  switch (in.basis) {
    case B::Itens:
      // Grouping by margin needs a cost to work from: the purchase field when rdcpa is checked,
      // otherwise the cost field. The same field feeds the column and the group break, so both
      // must be set together.
      if (cop6.checked()) {
        const char* field = rdcpa.checked() ? "COMPRICPA" : "COMPRICUS";
        run.dataFields["cpopercomi"] = field;
        run.groupFields["gpocomiitens"] = field;
        preview("comissamargem", run);
      } else {
        preview("comissaoitens", run);
      }
      break;
    case B::GrupoProdutos: {
      run.captions["titcomi2"] = "Comissão por vendas " + period;
      run.bandHeights["bd01"] = 0;
      // With entries the list breaks by product code and shows band bd02; without them it breaks
      // by order and shows bd03 instead, so one of the two bands has height and the other has
      // none.
      run.groupFields["gpocomitens"] = in.entries ? "CODIGO" : "pedido";
      run.bandHeights["bd02"] = in.entries ? 14 : 0;
      run.bandHeights["bd03"] = in.entries ? 0 : 14;
      run.visible["nprod"] = in.entries;
      run.visible["pcomissaoitens"] = in.entries;
      if (!preview("comissaoitens2", run)) break;
      // Opened after the first preview has returned, so that layout does not receive the
      // discounted titles; the second one receives them on top of the earlier queries.
      open(qcomissao, discountedTitlesQuery(in));
      preview("comissaoitensdesc", run);
      break;
    }
    case B::TitulosPendentesItens:
      run.bandHeights["bdlibera01"] = 0;
      run.bandHeights["bdlibera02"] = 0;
      run.captions["titlibera"] = "Comissão - Títulos Pendentes " + shownText(nvendeco) + " " + period;
      if (!preview("liberadoitens", run)) break;
      // As with the product groups, the discounts are read once the first layout has been shown,
      // and skipped when it was not available.
      open(descontos, discountsQuery(in));
      run.captions["titdesconto"] = "Descontos aplicados nos pedidos  " + period + " " + sellerName;
      // The two totals start as printed text and not as numbers, so a list without discounts has
      // something to show.
      run.captions["ltdp"] = "0.00";
      run.captions["ltdb"] = "0.00";
      preview("reldescontos", run);
      break;
    case B::DiferencaTabelas:
      run.bandHeights["bddif1"] = 0;
      run.bandHeights["bddif2"] = 0;
      for (const char* c : {"pedido", "dtavda", "vddif"}) run.visible[c] = in.entries;
      // The group break follows the detail level: one group per order when entries are printed,
      // one per product when they are not.
      run.groupFields["gpodif"] = in.entries ? "PEDIDO" : "PRODUTO";
      open(descontos, discountsQuery(in));
      run.captions["titcomidiftab"] = shownText(nvendeco) + " " + period;
      run.captions["tabdif"] = "Valor tab. " + diftab.text();
      preview("comidifitens", run);
      break;
    case B::DataEmissao:
      preview("comissaodt", run);
      break;
    case B::TipoCarteira:
      // The && chain keeps the order commission, occurrences, delinquent clients, and the first
      // layout that fails stops those after it.
      if (preview("comissao", run) && preview("ocorrencias", run)) preview("inadimplencia", run);
      break;
    // Both have their layouts in the settled branch above, so nothing is left to preview here.
    case B::ItensQuitados:
    case B::DataBaixa:
      break;
  }
  return true;
}

}  // namespace lumenar::reports
