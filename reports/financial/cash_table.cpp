// The cash desk's sales per seller and adjustments in the layout table, as
// they stand: a run hands the statement, the title and the captions; the
// period and the running totals are the finance state's, as on the cash desk.
// The cash closing itself stays with the cash desk, which alone holds each
// bank and wallet's opening balance.
#include <memory>

#include "core/data/conexao.h"
#include "core/session.h"
#include "core/state.h"
#include "finance/cash_reports/cash_reports.h"
#include "finance/state.h"
#include "platform/db/query.h"
#include "platform/forms/application.h"
#include "platform/report/data.h"
#include "platform/report/preview/preview.h"
#include "platform/report/render/render.h"
#include "reports/financial/financial.h"
#include "reports/state.h"

namespace lumenar::reports::financial {

namespace {

std::string caption(const LayoutRun& run, const char* name, const char* fallback) {
  const auto it = run.captions.find(name);
  return it == run.captions.end() ? fallback : it->second;
}

void previewCash(core::Session& session, ReportsState& state, const LayoutRun& run, const char* queryName,
                 const std::function<report::Report(const finance::ReportHeading&)>& build, const std::string& title) {
  db::Query q(session.conexao.IB_TVKTAB, queryName);
  q.setForwardOnly(true);  // the layout's own records, walked once
  if (const LayoutQuery* lq = run.query(queryName)) {
    q.setSql(lq->sql);
    for (const auto& [name, v] : lq->params) q.setParam(name, v);
    q.open();
  }
  report::DbData rows(q);
  report::Report r = build(finance::readReportHeading(session.conexao.IB_TVKTAB, session.state.loginCompanyCode));
  r.setData(r.layout().dataSource, rows);
  report::RunOptions options;
  options.metrics = &report::render::fontMetrics();
  options.now = state.now;
  report::preview::previewWithSpreadsheet(session.app, r.run(options), title, kSpreadsheet);
}

}  // namespace

void registerCashLayouts(core::Session& session, ReportsState& state) {
  state.layouts["fechacomissao"] = [&session, &state](const LayoutRun& run) {
    const std::string title = caption(run, "titfechacom", "Vendas por representante");
    auto own = std::make_shared<finance::FinanceState>();
    finance::FinanceState& fs = session.financeState ? *session.financeState : *own;
    previewCash(
        session, state, run, "qcomissao",
        [&](const finance::ReportHeading& h) {
          return finance::fechacomissaoReport(h, title, fs.vperiodoini, fs.vperiodofim, fs);
        },
        title);
  };
  state.layouts["Ajustes"] = [&session, &state](const LayoutRun& run) {
    const std::string title = caption(run, "titajuste", "Itens Ajustados no caixa");
    previewCash(
        session, state, run, "qajuste",
        [&](const finance::ReportHeading& h) { return finance::ajustesReport(h, title); }, title);
  };
}

}  // namespace lumenar::reports::financial
