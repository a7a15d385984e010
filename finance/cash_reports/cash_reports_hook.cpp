// The receivables window's "Resumo" prints the sales per seller of the cash
// closing: its request runs on a query of its own, so the cash desk's own
// closing query keeps the statement "Fechar" gave it.
#include "core/data/conexao.h"
#include "core/session.h"
#include "core/state.h"
#include "core/staff/print_requests.h"
#include "finance/cash_reports/cash_reports.h"
#include "finance/state.h"
#include "platform/db/query.h"
#include "platform/report/data.h"
#include "platform/report/preview/preview.h"

namespace lumenar::finance {

void installCashReports(core::Session& session, FinanceState& state) {
  session.reports.fechacomissao = [&session, &state](const core::FinanceReportRequest& request) {
    db::Query resumo(session.conexao.IB_TVKTAB, "qcomissao");
    resumo.setSql(request.sql);
    for (const auto& [name, value] : request.params) resumo.setParam(name, value);
    resumo.open();
    report::DbData rows(resumo);
    report::Report r = fechacomissaoReport(readReportHeading(session.conexao.IB_TVKTAB, session.state.loginCompanyCode),
                                           request.title, state.vperiodoini, state.vperiodofim, state);
    r.setData("dqcomissao", rows);
    report::preview::preview(session.app, r, true, request.title);
  };
}

}  // namespace lumenar::finance
