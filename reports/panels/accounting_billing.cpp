/*
 * Wires three menu entries of the reports window to the receivables billing panel and to two
 * preset net billing reports that need no panel. The panel's path runs from its opener, which
 * refills the lookups and restores the default filters, through input(), which turns the controls
 * into an AccountingBillingInput, to BitBtn80Click, which runs the statement and passes it on with
 * its titles. The net billing path skips the controls and builds a LayoutRun from the report day.
 * Both printing paths check that their target is available before they run a query.
 */
#include "reports/panels/accounting_billing.h"

#include "core/data/conexao.h"
#include "core/layout/design_parts.h"
#include "reports/adm/requests.h"
#include "reports/formrelatorios.h"
#include "reports/panels/exits.h"
#include "reports/panels/filters.h"

namespace lumenar::reports {

namespace d = core::design;

// The queries use the IB_TVKTAB of the session's conexao, and the lambdas capture this, so the
// panel must stay at one address for as long as the window can call them.
AccountingBillingPanel::AccountingBillingPanel(TFormrelatorios& window)
    : w(window),
      box(window.panel(kPageFatContabil)),
      fatcont(window.session.conexao.IB_TVKTAB, "fatcont"),
      qfatliqui(window.session.conexao.IB_TVKTAB, "qfatliqui") {
  design();
  w.addOpener("Faturamentocontbil1Click", [this] { Faturamentocontbil1Click(); });
  w.addOpener("Analtico2Click", [this] { Analtico2Click(); });
  w.addOpener("Sinttico2Click", [this] { Sinttico2Click(); });
  BitBtn80.OnClick = [this] { BitBtn80Click(); };
  BitBtn81.OnClick = [this] { BitBtn18Click(w); };
}

void AccountingBillingPanel::design() {
  d::labelled(lini, dtcontabili, 8, 16, 100, "Período: Início");
  d::labelled(lfim, dtcontabilf, 112, 16, 100, "Final");
  d::labelled(lordem, ordermcontabil, 8, 56, 204, "Ordem de impressão");
  ordermcontabil.setStyle(forms::ComboStyle::DropDownList);
  // The items come from the list whose positions accountingBillingQuery turns into its order
  // clause, so itemIndex must stay equal to the list position.
  for (std::string_view item : accountingOrders()) ordermcontabil.items().add(std::string(item));
  d::labelled(llanca, tipolanca, 8, 96, 260, "Opções de lançamentos");
  tipolanca.setStyle(forms::ComboStyle::DropDownList);
  for (std::string_view item : accountingTitleOptions()) tipolanca.items().add(std::string(item));
  lookupsWithAll({{lempresa, dbempcontabil, BitBtn84, "Empresa", w.qlistaempresa},
                  {ltipocli, dbtipoclicontabil, BitBtn83, "Tipo de Cliente", w.qtipocola},
                  {lvendedor, dbvendecont, BitBtn82, "Vendedor", w.qvende, "COD"}},
                 280, 16, 300, 40);
  listasemfat.setCaption("Listar sem faturamento");
  listasemfat.setBounds(280, 140, 200, 17);
  d::button(BitBtn80, "Imprimir", 8, 170);
  d::button(BitBtn81, "Sair", 92, 170);
}

void AccountingBillingPanel::Faturamentocontbil1Click() {
  w.showPanel(kPageFatContabil);
  w.listaEmpresa.reopen();
  w.tipocola.close();
  // Sets the statement on each opening, so the list shows the rows of type 'Tcl' whatever
  // statement the query held before.
  w.tipocola.setSql("select * from cancelamotivo where cancelamotivo.tipo='Tcl' order by nome");
  w.tipocola.open();
  w.vende.reopen();
  // Key 0 stands for all, and input() turns it into no filter.
  for (forms::DBLookupComboBox* l : {&dbempcontabil, &dbtipoclicontabil, &dbvendecont})
    l->setKeyValue(db::Value{std::int64_t{0}});
  ordermcontabil.setItemIndex(1);
  tipolanca.setItemIndex(0);
  const Date today = reportDay(w.state);
  // With a report day of 31 March the period opens as 1 March to 31 March, both days included.
  dtcontabili.setDate(addDays(today, -30));
  dtcontabilf.setDate(today);
}

AccountingBillingInput AccountingBillingPanel::input() {
  AccountingBillingInput in;
  in.from = dtcontabili.date();
  in.to = dtcontabilf.date();
  in.order = ordermcontabil.itemIndex();
  // No selection gives -1, which becomes 0, BillingTitles::Revenue; the cast relies on the combo
  // items and the enum keeping the same order.
  in.titles = static_cast<BillingTitles>(tipolanca.itemIndex() < 0 ? 0 : tipolanca.itemIndex());
  // A lookup filters only on a key above 0 ("Todos" sets 0).
  const auto positive = [](forms::DBLookupComboBox& l) {
    const auto key = chosenKey(l);
    return key && *key > 0 ? key : std::nullopt;
  };
  in.company = positive(dbempcontabil);
  in.clientType = positive(dbtipoclicontabil);
  in.seller = positive(dbvendecont);
  return in;
}

// The administrative layout previews the statement as run, titled by the
// company and the titles counted, subtitled by the period and the filters.
void AccountingBillingPanel::BitBtn80Click() {
  core::Session& s = w.session;
  if (!core::windowAvailable(s, static_cast<bool>(s.reports.fatcont))) return;
  const AccountingBillingInput in = input();
  const LayoutQuery q = accountingBillingQuery(in);
  runQuery(fatcont, q);
  static const char* const kKind[] = {" c/Receita", " s/Receita", " Geral"};
  FatcontRequest request;
  request.rows = {q.sql, q.params};
  // The enum value picks the suffix: NotRevenue is 1 and gives " s/Receita".
  request.title = "Relatório contabil " + shownText(dbempcontabil) + kKind[static_cast<int>(in.titles)];
  request.subtitle = "Período: " + toBr(in.from) + " a " + toBr(in.to);
  if (in.clientType) request.subtitle += " Clientes: " + shownText(dbtipoclicontabil);
  if (in.seller) request.subtitle += " Vendedor: " + shownText(dbvendecont);
  request.listasemfat = listasemfat.checked();
  s.reports.fatcont(request);
}

// The periods are fixed: the last 30 days analytic, by description and date;
// the last 60 synthetic, the totals only.
void AccountingBillingPanel::netBilling(bool analytic) {
  LayoutRun run;
  run.layout = "fatliquido";
  if (!layoutAvailable(w.session, w.state, run.layout)) return;
  const Date today = reportDay(w.state);
  const Date from = addDays(today, analytic ? -30 : -60);
  run.queries.push_back(netBillingQuery(from, today));
  runQuery(qfatliqui, run.queries.back());
  // Height 0 hides a band, so the synthetic run prints neither of these two.
  const int height = analytic ? 18 : 0;
  run.bandHeights["bdtotdata"] = height;
  run.bandHeights["bdtotdesc"] = height;
  run.visible["cdescricao"] = analytic;
  run.captions["titfatliquido"] =
      std::string(analytic ? "Analítico" : "Sintético") + " - período de " + toBr(from) + " a " + toBr(today);
  w.preview(run);
}

void AccountingBillingPanel::Analtico2Click() { netBilling(true); }

void AccountingBillingPanel::Sinttico2Click() { netBilling(false); }

}  // namespace lumenar::reports
