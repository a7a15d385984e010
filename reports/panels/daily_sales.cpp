/*
 * Runs the daily sales panel: it lays out the filters, resets them when the menu item opens the
 * panel, and prints. Vendasdirias1Click reloads the lists behind the lookups, so it has to run
 * before the user picks anything. BitBtn26Click gathers the picks into one DailySalesInput and
 * passes it to printPass twice, changing only the revenue flag in between. The window's state and
 * slots are shared with the layout, which is why the order of the writes around each preview
 * matters.
 */
#include "reports/panels/daily_sales.h"

#include "core/data/conexao.h"
#include "core/layout/design_parts.h"
#include "platform/base/decimal.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "reports/formrelatorios.h"
#include "reports/panels/filters.h"

namespace lumenar::reports {

namespace d = core::design;

// The controls are built on box by their default initialisers in the class, so w and box must stay
// declared ahead of them. The constructor body runs once they exist and can then place them and
// attach the handlers.
DailySalesPanel::DailySalesPanel(TFormrelatorios& window)
    : w(window), box(window.panel(kPageVendasDiarias)), qprevisao(window.session.conexao.IB_TVKTAB, "qprevisao") {
  design();
  w.addOpener("Vendasdirias1Click", [this] { Vendasdirias1Click(); });
  BitBtn26.OnClick = [this] { BitBtn26Click(); };
  BitBtn27.OnClick = [this] { BitBtn27Click(); };
}

void DailySalesPanel::design() {
  core::Tconexao& dm = w.session.conexao;
  lper.setCaption("Período");
  lper.setBounds(8, 16, 100, 14);
  previni.setBounds(8, 30, 100, 21);
  prevfim.setBounds(112, 30, 100, 21);
  // Each entry joins a label and a lookup to its caption, data source and key field. The key is
  // COD for sellers and CODIGO for the others, and it must match the column that the filter
  // compares.
  lookupGrid({{lnat, vdadianat, "Natureza", dm.ds_ctagrupo, "CODIGO"},
              {lapl, vdadiaapl, "Aplicação", dm.ds_subctagrupo, "CODIGO"},
              {lusuario, dbnusuario, "Usuário/Vendedor", w.qvende, "COD"},
              {lterminal, nterminal, "Terminal", w.qtipocola, "CODIGO"},
              {lempresa, vdadiaempresa, "Empresa", w.qlistaempresa, "CODIGO"}},
             224, 16, 2, 260);
  d::labelled(lordem, ordemvdadia, 8, 56, 204, "Ordem de impressão");
  ordemvdadia.setStyle(forms::ComboStyle::DropDownList);
  for (std::string_view item : dailySalesOrders()) ordemvdadia.items().add(std::string(item));
  opvdadia1.setCaption("Agrupar lançamentos por pedido");
  opvdadia1.setBounds(8, 96, 204, 17);
  chkmargem.setCaption("Margem do pedido");
  chkmargem.setBounds(8, 118, 150, 17);
  chkconfig.setStyle(forms::ComboStyle::DropDownList);
  // The order counts: opening the panel selects index 0, so ">=" is the default comparison.
  for (const char* c : {">=", "<=", "="}) chkconfig.items().add(c);
  chkconfig.setBounds(8, 138, 48, 21);
  chkvlmargem.setBounds(60, 138, 60, 21);
  d::button(BitBtn26, "Imprimir", 8, 170);
  d::button(BitBtn27, "Sair", 92, 170);
}

void DailySalesPanel::Vendasdirias1Click() {
  // Clears what an earlier report left in the slots. GRUPOCTA is emptied here and not written
  // again by this panel, while the other five are filled when printing.
  w.writeSlots({{"GRUPOCTA", std::nullopt},
                {"CONTAGPO", std::nullopt},
                {"SUBCTAGPO", std::nullopt},
                {"VENDEDOR", std::nullopt},
                {"ENTREGADOR", std::nullopt},
                {"ROTA", std::nullopt}});
  for (forms::DBLookupComboBox* l : {&vdadianat, &vdadiaapl, &dbnusuario, &nterminal, &vdadiaempresa})
    l->setKeyValue(db::Value{});
  w.showPanel(kPageVendasDiarias);
  // Has to equal a caption of the ordering list. Any other text would still sort by
  // contarec.pedido, through the fallback of dailySalesOrderBy.
  ordemvdadia.setText("Número do Pedido");
  opvdadia1.setChecked(false);
  chkmargem.setChecked(false);
  chkconfig.setItemIndex(0);
  chkvlmargem.setText("0");
  previni.setDate(reportDay(w.state));
  prevfim.setDate(reportDay(w.state));
  w.vende.reopen();
  w.listaEmpresa.reopen();
  // The terminal lookup reads a query that belongs to the window, so its text is set again on each
  // opening instead of relying on what it last held. It is closed before the text changes.
  w.tipocola.close();
  w.tipocola.setSql("select * from cancelamotivo where cancelamotivo.tipo='Ter' order by nome");
  w.tipocola.open();
}

void DailySalesPanel::BitBtn27Click() { w.hidePanel(kPageVendasDiarias); }

// Runs the statement for one pass and hands the layout its titles and options. With nature
// "Vendas" and application "Balcão" the heading starts "Relação das Vendas Balcão no período de";
// without a nature a general title is used and the application is left out of it. The seller's
// name appears in the revenue heading only.
bool DailySalesPanel::printPass(const DailySalesInput& in, const std::string& threshold) {
  const std::string nature = shownText(vdadianat);
  const std::string application = shownText(vdadiaapl);
  const std::string company = shownText(vdadiaempresa);
  const std::string period = toBr(in.from) + " a " + toBr(in.to);
  LayoutRun run;
  run.layout = "vdadiaria";
  run.queries.push_back(dailySalesQuery(in));
  runQuery(qprevisao, run.queries.back());
  // Only the order lines print: the order's title and its titles are 0 high.
  run.bandHeights["bdtitpedido"] = 0;
  run.bandHeights["bdtitulo"] = 0;
  // Ticked, the lines are grouped by order number; otherwise a new group starts whenever the
  // receivable's own code changes.
  run.groupFields["gppedido"] = opvdadia1.checked() ? "Pedido" : "Codigo";
  const std::string what = nature.empty() ? std::string() : nature + " " + application;
  if (in.revenue) {
    run.captions["titvdadiaria"] = (nature.empty() ? "Relação das vendas diárias" : "Relação das " + what) +
                                   " no período de " + period + " " + shownText(dbnusuario) + " " + company;
    run.captions["titvdadia"] = "Relatório financeiro " + nature + " " + application;
  } else {
    run.captions["titvdadiaria"] =
        (nature.empty() ? "Relação das vendas sem faturamento" : "Relação das " + what + " Sem Fat.") +
        " no período de " + period + " " + company;
    run.captions["titvdadia"] = "Relatório financeiro Sem Faturamento " + nature + " " + application;
  }
  // The margin settings travel to the layout as texts and do not filter the statement, so the rows
  // fetched are the same with or without them.
  run.options["chkmargem"] = yesNo(chkmargem.checked());
  run.options["chkconfig"] = chkconfig.text();
  run.options["chkvlmargem"] = threshold;
  run.options["prevfim"] = toBr(in.to);
  // Emptied before each preview so that the second pass does not start from the totals of the
  // first.
  w.state.totals.clear();
  return w.preview(run);
}

// Two previews always, the second possibly empty. The commission switch is
// "s" only while the revenue pass prints and "n" afterwards, whatever happens.
void DailySalesPanel::BitBtn26Click() {
  const auto threshold = Decimal::parse(chkvlmargem.text());
  // A bad number stops the print only when the margin box is ticked. Unticked, the text is ignored
  // and "0" goes to the layout.
  if (chkmargem.checked() && !threshold) {
    w.session.app.dialogs().message("Margem inválida: digite um número, por exemplo 10,5.");
    return;
  }
  // Checked before the slots and the commission switch are touched, so a missing layout leaves the
  // shared state as it was.
  if (!layoutAvailable(w.session, w.state, "vdadiaria")) return;
  DailySalesInput in;
  in.from = previni.date();
  in.to = prevfim.date();
  in.nature = chosenKey(vdadianat);
  in.application = chosenKey(vdadiaapl);
  in.seller = chosenKey(dbnusuario);
  in.terminal = shownText(nterminal);
  in.company = chosenKey(vdadiaempresa);
  in.order = ordemvdadia.text();
  // The slot names do not all describe their content here: ENTREGADOR carries the terminal's key
  // and ROTA the company's.
  w.writeSlots({{"CONTAGPO", in.nature},
                {"SUBCTAGPO", in.application},
                {"VENDEDOR", in.seller},
                {"ENTREGADOR", chosenKey(nterminal)},
                {"ROTA", in.company}});
  const std::string limit = threshold ? threshold->toString() : std::string("0");
  // The destructor puts the switch back to "n" on every way out, including a failed first preview
  // and an exception.
  struct SwitchOff {
    ReportsState& s;
    ~SwitchOff() { s.vquitacomissao = "n"; }
  } off{w.state};
  w.state.vquitacomissao = "s";
  if (!printPass(in, limit)) return;
  // Set by hand as well, because the guard acts only when the function ends and the second pass
  // must already run with "n".
  w.state.vquitacomissao = "n";
  in.revenue = false;
  printPass(in, limit);
}

}  // namespace lumenar::reports
