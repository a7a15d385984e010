/*
 * Runs one panel in two modes, a totals listing of cash entries and a credit/debit statement. The
 * menu handlers go through open(), which writes the page caption, and BitBtn17Click reads that
 * caption back to choose the print path. Totals go straight from a query to the preview; the
 * credit/debit path first builds scratch rows for the signed-in user, showing progress, and then
 * reads them back for its layout.
 */
#include "reports/panels/bank_totals.h"

#include "core/data/conexao.h"
#include "core/state.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "core/layout/design_parts.h"
#include "reports/formrelatorios.h"
#include "reports/panels/credit_debit.h"
#include "reports/panels/exits.h"
#include "reports/panels/filters.h"

namespace lumenar::reports {

namespace d = core::design;

BankTotalsPanel::BankTotalsPanel(TFormrelatorios& window)
    : w(window), box(window.panel(kPageBcoGpo)), qbcogpo(window.session.conexao.IB_TVKTAB, "qbcogpo") {
  design();
  w.addOpener("otalizaoGrupoConta1Click", [this] { otalizaoGrupoConta1Click(); });
  w.addOpener("DbitoCrdito1Click", [this] { DbitoCrdito1Click(); });
  BitBtn17.OnClick = [this] { BitBtn17Click(); };
  BitBtn18.OnClick = [this] { BitBtn18Click(w); };
}

void BankTotalsPanel::design() {
  core::Tconexao& dm = w.session.conexao;
  d::labelled(lini, gini, 8, 16, 100, "Início");
  d::labelled(lfim, gfim, 112, 16, 100, "Final");
  radioColumn(gpperiodo, "Período", 8, 56, 204,
              {{&gop1, "Competência"}, {&gop2, "Regime de caixa"}, {&gop3, "Vencimento"}});
  // Matches the fallback of basis(), which gives settlement when neither of the other two radios
  // is checked.
  gop2.setChecked(true);
  anali.setCaption("Relatório analítico");
  anali.setBounds(8, 140, 200, 17);
  radioColumn(gplanca, "Lançamentos", 220, 16, 180, {{&gop4, "Quitados"}, {&gop5, "Pendentes"}, {&gop6, "Geral"}});
  gop4.setChecked(true);
  d::labelled(lporta, vnporta, 410, 16, 170, "Portador/Carteira");
  vncart.setBounds(584, 30, 170, 21);
  d::lookup(vnporta, nullptr, "", dm.ds_banco, "CODIGO", "NOME");
  d::lookup(vncart, nullptr, "", dm.ds_carteira, "CODIGO", "NOME");
  d::labelled(lempresa, dcempresa, 410, 56, 344, "Empresa");
  d::lookup(dcempresa, nullptr, "", w.qlistaempresa, "CODIGO", "NOME");
  const std::pair<forms::CheckBox*, const char*> checks[] = {{&oplfx03, "Calcular saldo anterior"},
                                                             {&opflx01, "Incluir cheques pré datados"},
                                                             {&opflx02, "Incluir previsão de compras"}};
  int y = 100;
  for (const auto& [cb, caption] : checks) {
    cb->setCaption(caption);
    cb->setBounds(220, y, 240, 17);
    y += 20;
  }
  // Both stay hidden until open() shows them for the credit/debit mode; the totals query takes no
  // account of them.
  opflx01.setVisible(false);
  opflx02.setVisible(false);
  d::button(BitBtn17, "Imprimir", 220, 200);
  d::button(BitBtn18, "Sair", 304, 200);
}

// Prepares the panel for either mode: a period from today to 30 days ahead, no bank or wallet
// chosen, and both slots emptied so that nothing of an earlier choice remains. The caption set at
// the end is more than a title, since creditDebitMode() depends on it.
void BankTotalsPanel::open(const char* caption, bool creditDebit) {
  w.showPanel(kPageBcoGpo);
  gini.setDate(today());
  gfim.setDate(addDays(today(), 30));
  opflx01.setVisible(creditDebit);
  opflx02.setVisible(creditDebit);
  vnporta.setKeyValue(db::Value{});
  vncart.setKeyValue(db::Value{});
  w.writeSlots({{"BANCO", std::nullopt}, {"CARTEIRA", std::nullopt}});
  w.page(kPageBcoGpo).setCaption(caption);
}

void BankTotalsPanel::otalizaoGrupoConta1Click() { open("Bco/Gpo/Cta", false); }

void BankTotalsPanel::DbitoCrdito1Click() {
  // The company list is reopened before its lookup is reset, so the choice starts blank over fresh
  // rows. The totals mode skips this because its query has no company.
  w.listaEmpresa.reopen();
  resetLookup(dcempresa);
  open("Débito/Crédito", true);
}

// The text must equal, accents included, the caption passed by DbitoCrdito1Click. If only one of
// the two were changed, the print button would run the totals instead.
bool BankTotalsPanel::creditDebitMode() const { return w.page(kPageBcoGpo).caption() == "Débito/Crédito"; }

DateBasis BankTotalsPanel::basis() const {
  return gop1.checked() ? DateBasis::Emissao : gop3.checked() ? DateBasis::Vencto : DateBasis::Baixa;
}

void BankTotalsPanel::BitBtn17Click() {
  if (creditDebitMode())
    printCreditDebit();
  else
    printTotals();
}

// Status, bank, wallet, company and the previous balance play no part here.
void BankTotalsPanel::printTotals() {
  w.hidePanel(kPageBcoGpo);
  w.state.totals.clear();
  const BankTotalsQuery q = buildBankTotalsQuery({basis(), gini.date(), gfim.date()});
  // The same query is opened on qbcogpo and also handed to the layout run, so both work from one
  // text and one set of parameters.
  runQuery(qbcogpo, q.query);
  LayoutRun run;
  run.layout = "bcogpocta";
  run.queries.push_back(q.query);
  run.captions["titbcogpo"] = q.title;
  // The height switches the detail band: 18 when the analytic report is ticked, 0 to give it no
  // room.
  run.bandHeights["bcoanalitic"] = anali.checked() ? 18 : 0;
  // The date the layout prints on each line follows the basis.
  for (const auto* r : {&gop1, &gop2, &gop3}) run.options[r->name()] = yesNo(r->checked());
  w.preview(run);
}

// Turns the controls into plain data, so the builder never touches the form. A lookup without a
// chosen key gives an empty optional and therefore no condition. Settled titles are the fallback
// when neither gop5 nor gop6 is checked.
CreditDebitInput BankTotalsPanel::creditDebitInput() {
  CreditDebitInput in;
  in.basis = basis();
  in.status = gop5.checked() ? TitleStatus::Pendentes : gop6.checked() ? TitleStatus::Geral : TitleStatus::Quitados;
  in.from = gini.date();
  in.to = gfim.date();
  in.bank = chosenKey(vnporta);
  in.wallet = chosenKey(vncart);
  in.company = chosenKey(dcempresa);
  in.previousBalance = oplfx03.checked();
  in.cheques = opflx01.checked();
  in.purchases = opflx02.checked();
  return in;
}

void BankTotalsPanel::showProgress(bool on) {
  w.Label32.setVisible(on);
  w.lprogtemp.setVisible(on);
  w.progtemp.setVisible(on);
}

// Builds the statement's rows, reads them back and previews them. The input is taken once at the
// start, so the rows and the captions describe the same choices.
void BankTotalsPanel::printCreditDebit() {
  core::Session& s = w.session;
  const CreditDebitInput in = creditDebitInput();
  w.writeSlots({{"BANCO", in.bank}, {"CARTEIRA", in.wallet}});
  showProgress(true);
  CreditDebitProgress progress;
  // Each pass announces its row count first, so the bar gets a new range and goes back to zero
  // before the rows of that pass move it.
  progress.pass = [this](int rows) {
    w.progtemp.setRange(0, rows);
    w.progtemp.setPosition(0);
  };
  progress.row = [this](int row) { w.progtemp.setPosition(row); };
  // The rows are built and read back under this same user code; the two calls must agree on it.
  const std::int64_t user = s.state.authenticatedUserCode;
  // A failed build shows the error and leaves before any preview. The progress controls are hidden
  // on both ways out, so they don't stay on the window.
  try {
    buildCreditDebit(s.conexao.IB_TVKTAB, {s.state.vterminal, user}, in, progress);
  } catch (const std::exception& e) {
    showProgress(false);
    s.app.dialogs().showException(e);
    return;
  }
  showProgress(false);
  const ScratchSelect rows = creditDebitRows(user);
  const LayoutQuery read{"qgrafico", rows.sql, rows.params};
  runQuery(s.conexao.qgrafico, read);
  LayoutRun run;
  run.layout = "Creditodebito";
  run.wait = false;
  run.queries.push_back(read);
  // These tables are indexed by the enum values, so their order must follow DateBasis and
  // TitleStatus. Due date with pending titles gives "Dt.Vencimento ", the start date and "
  // Pendentes".
  static const char* const kBasis[] = {"Dt.Competência ", "Dt.Vencimento ", "Dt.Regime de Caixa "};
  static const char* const kStatus[] = {" Pendentes", " Quitados", " Geral"};
  static const char* const kDate[] = {"Competência", "Vencimento", "Reg.Caixa"};
  run.captions["venini"] = kBasis[static_cast<int>(in.basis)] + toBr(in.from) + kStatus[static_cast<int>(in.status)];
  // The heading depends on the bank's shown name: with none it is the general title, otherwise the
  // name is put at its end.
  const std::string bank = shownText(vnporta);
  run.captions["titdebcre"] =
      bank.empty() ? "Relatório de Crédito/Débito" : "Relatório de movimentação do Portador " + bank;
  run.captions["tipodata"] = kDate[static_cast<int>(in.basis)];
  run.bandHeights["RLBand9"] = anali.checked() ? 17 : 0;
  w.preview(run);
}

}  // namespace lumenar::reports
