/*
 * Builds the cash flow panel's controls, opens it from the menu and turns its options into two
 * previews, revenues first. The constructor lays out the controls and then ties their clicks.
 * Opening puts in the current year, rereads the companies and resets the company choice. Printing
 * fills one CashFlowInput from the controls and runs two passes that differ in its expenses flag;
 * both load their rows into the same query, so each preview has to follow its own run.
 */
#include "reports/panels/cash_flow.h"

#include "core/layout/design_parts.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "reports/formrelatorios.h"
#include "reports/panels/cash_flow_query.h"
#include "reports/panels/exits.h"
#include "reports/panels/filters.h"

namespace lumenar::reports {

namespace d = core::design;

CashFlowPanel::CashFlowPanel(TFormrelatorios& window)
    : w(window), box(window.panel(kPageFluxoCaixa)), fluxo(window.session.conexao.IB_TVKTAB, "fluxo") {
  design();
  w.addOpener("Fluxodecaixa1Click", [this] { Fluxodecaixa1Click(); });
  BitBtn73.OnClick = [this] { BitBtn73Click(); };
  BitBtn74.OnClick = [this] { BitBtn18Click(w); };
}

void CashFlowPanel::design() {
  d::labelled(lano, anobase, 8, 16, 80, "Ano base");
  d::labelled(lempresa, flxempresa, 96, 16, 300, "Empresa");
  d::lookup(flxempresa, nullptr, "", w.qlistaempresa, "CODIGO", "NOME");
  radioColumn(gpopcoes, "Opções para totalização", 8, 56, 240,
              {{&flx01, "Data de Cadastro"}, {&flx02, "Data de Vencimento"}, {&flx03, "Data de Baixa"}});
  flx01.setHint("Totalização pela data de emissão dos títulos");
  flx02.setHint("Totalização pela data de vencimento dos títulos");
  flx03.setHint("Totalização pela data de baixa dos títulos");
  flx01.setChecked(true);
  fluop1.setCaption("Imprimir aplicação com valor zero");
  fluop1.setBounds(8, 140, 240, 17);
  d::button(BitBtn73, "Imprimir", 8, 170);
  d::button(BitBtn74, "Sair", 92, 170);
}

void CashFlowPanel::Fluxodecaixa1Click() {
  w.showPanel(kPageFluxoCaixa);
  anobase.setText(std::to_string(static_cast<int>(today().year())));
  w.listaEmpresa.reopen();
  resetLookup(flxempresa);
}

void CashFlowPanel::BitBtn73Click() {
  // The text must be four digits and not zero: "24" and "0000" both give no year, and printing
  // stops before a query runs.
  const auto year = cashFlowYear(anobase.text());
  if (!year) {
    w.session.app.dialogs().message("Informe o ano base com quatro dígitos");
    return;
  }
  CashFlowInput in;
  in.year = *year;
  // Emission is the fallback when neither of the other two buttons is checked.
  in.basis = flx02.checked() ? DateBasis::Vencto : flx03.checked() ? DateBasis::Baixa : DateBasis::Emissao;
  in.company = chosenKey(flxempresa);
  static const char* const kTotals[] = {"lbtotflx", "flx01", "flx02", "flx03", "flx04", "flx05", "flx06", "flx07",
                                        "flx08",    "flx09", "flx10", "flx11", "flx12", "flxtt"};
  for (bool expenses : {false, true}) {
    in.expenses = expenses;
    LayoutRun run;
    run.layout = "Fluxocaixa";
    run.queries.push_back(buildCashFlowQuery(in));
    runQuery(fluxo, run.queries.back());
    run.captions["titfluxo"] = cashFlowTitle(in);
    // The total lines stay hidden on the revenue pass and show on the expense pass.
    for (const char* label : kTotals) run.visible[label] = expenses;
    run.options["fluop1"] = yesNo(fluop1.checked());
    // The layout keeps the revenue pass's sums for the expense pass's difference.
    run.options["fluxo"] = expenses ? "Despesas" : "Receitas";
    // A preview that returns false ends the loop, so the expenses are not queried after a refused
    // revenue pass.
    if (!w.preview(run)) return;
  }
}

}  // namespace lumenar::reports
