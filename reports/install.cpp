#include "reports/install.h"

#include "core/bank_hooks.h"
#include "core/desk_prints.h"
#include "core/session.h"
#include "core/staff/print_requests.h"
#include "platform/forms/application.h"
#include "reports/financial/financial.h"
#include "reports/formrelatorios.h"
#include "reports/layouts.h"
#include "reports/stock/install_stock.h"
#include "reports/adm/install_adm.h"
#include "reports/fiscal_files/stock_export_window.h"

namespace lumenar::reports {

TFormrelatorios& installReportsWindow(core::Session& session, ReportsState& state) {
  session.reportsState = &state;
  auto& window = session.app.createForm<TFormrelatorios>(session, state);
  session.menuWindows.relatorios = [&window] { window.showFromMenu(); };
  session.menuWindows.contabilidade = [&window] { window.showForAccounting(); };
  // The staff window's commission by settlement prints on the commission
  // query of this window, titled as the staff window says.
  session.reports.commissionBySettlement = [&session, &state](const core::CommissionReportRequest& r) {
    LayoutRun run;
    run.layout = "comidtbaipg";
    run.queries.push_back({"qcomissao", r.sql, r.params});
    run.captions["titcomiquita"] = r.title;
    run.bandHeights["bdquita1"] = 0;
    run.bandHeights["bdquita2"] = 13;
    run.bandHeights["bdtitcomi"] = 0;
    previewLayout(session, state, run);
  };
  // The pending-quotes hub's "Totalizar" by month: its list as searched, its
  // captions; the four month totals start at 0 on every run.
  session.reports.previcompra = [&session, &state](const core::PendingByMonthPrint& p) {
    LayoutRun run;
    run.layout = "previcompra";
    run.queries.push_back({"qorcamento", p.sql, p.params});
    for (int i = 0; i < 4; ++i) run.captions["lmes" + std::to_string(i + 1)] = p.months[i];
    run.captions["previfornece"] = p.partnerCaption;
    run.captions["titpedcompra"] = p.title;
    previewLayout(session, state, run);
  };
  // The financial layouts by name.
  financial::installFinancialLayouts(session, state);
  installStockLayouts(session, state);
  installAdmLayouts(session, state);
  // The registers' lists print on the financial layouts over the register's
  // search as run, titled as the register says.
  const auto list = [&session, &state](const char* layout, const char* query, const char* subtitle,
                                       const core::FinanceReportRequest& r) {
    LayoutRun run;
    run.layout = layout;
    run.queries.push_back({query, r.sql, r.params});
    run.captions[subtitle] = r.title;
    if (!r.groupField.empty()) run.groupFields["gporcta"] = r.groupField;
    previewLayout(session, state, run);
  };
  session.reports.relboleto = [list](const core::FinanceReportRequest& r) { list("relboleto", "qboleto", "titboleto", r); };
  session.reports.chequeform = [list](const core::FinanceReportRequest& r) {
    list("chequeform", "chequerec", "subtitcheque", r);
  };
  session.reports.relctarec = [list](const core::FinanceReportRequest& r) { list("relctarec", "dqrecebe", "ltitfat", r); };
  session.reports.ctrlbco = [list](const core::BankStatementRequest& r) {
    list("ctrlbco", "chequese", "subtitcheemi", core::FinanceReportRequest{r.sql, r.params, r.subtitle, {}});
  };
  financial::installSupplierPending(session, state);
  // The documents desk's collection list over the terminal's marked titles:
  // the address block only when asked, grouped as the desk's list is ordered.
  session.reports.cobranca = [&session, &state](const core::CollectionPrint& p) {
    LayoutRun run;
    run.layout = "cobranca";
    run.queries.push_back({"cobranca", p.sql, p.params, p.rows});
    run.captions["titcobranca"] = p.title;
    run.bandHeights["RLBand47"] = p.address ? 81 : 16;
    for (const char* e : {"endereco", "bairro", "lcep", "cep", "cidade", "estado", "lcpf", "cpf", "tracocli"})
      run.visible[e] = p.address;
    if (!p.groupField.empty()) run.groupFields["RLGroup12"] = p.groupField;
    previewLayout(session, state, run);
  };
  financial::installClientAccounts(session, state);
  financial::installSlips(session, state);
  fiscal::installStockExport(session);
  return window;
}

}  // namespace lumenar::reports
