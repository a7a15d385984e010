// The reports window's installation serves every stock hook, so the callers'
// "not available yet" gives way to the preview; the stock layouts read their
// statement's rows forward, one row held however long the listing.
#include "core/session.h"
#include "platform/db/query.h"
#include "platform/report/data.h"
#include "reports/stock/stock_report.h"
#include "tests/reports/reports_fixture.h"

namespace lumenar::reports::test {
namespace {

// Checks that the fixture's session carries a callable for each layout hook named in the table,
// and that printing from a live statement does not pile up rows. The second test builds a one-band
// layout by hand and hands it to stock::printRows with a query; a print handler watches the data
// source during the run, and the page model is compared with its count afterwards.
TEST_F(ReportsTest, TheReportsWindowInstallsEveryStockLayoutHook) {
  const auto& r = session.reports;
  // Each bool is taken when the table is built. The table is written by hand, so a new hook is
  // covered only once it has an entry here.
  const std::pair<const char*, bool> hooks[] = {
      {"relitens", bool(r.relitens)},         {"relitenspend", bool(r.relitenspend)},
      {"etiquetas", bool(r.etiquetas)},       {"relestoque", bool(r.relestoque)},
      {"relestoquetot", bool(r.relestoquetot)}, {"rmaisvda", bool(r.rmaisvda)},
      {"media", bool(r.media)},               {"totalizacao", bool(r.totalizacao)},
      {"analisepreco", bool(r.analisepreco)}, {"cotacaoprecos", bool(r.cotacaoprecos)},
      {"consumoItens", bool(r.consumoItens)}, {"vendacompra", bool(r.vendacompra)},
      {"relitensvende", bool(r.relitensvende)}, {"relprodu", bool(r.relprodu)},
      {"etiquetasProducao", bool(r.etiquetasProducao)}, {"regiao", bool(r.regiao)},
      {"relentrega", bool(r.relentrega)},     {"relentregauf", bool(r.relentregauf)},
      {"relentregaped", bool(r.relentregaped)}, {"historico", bool(r.historico)},
      {"historicolista", bool(r.historicolista)}, {"comprasup", bool(r.comprasup)},
      {"inventa", bool(r.inventa)}};
  for (const auto& [name, installed] : hooks) EXPECT_TRUE(installed) << name;
}

TEST_F(ReportsTest, AStockListingHoldsOneRowOfItsStatementAsItPrints) {
  report::Layout l;
  l.dataSource = "linhas";
  l.body.details.push_back(
      report::makeBand(report::BandKind::Detail, "det", 12, {report::makeField("tipo", {0, 0, 200, 12}, "NOME")}));
  report::Report r(l);
  int printed = 0, held = 0;
  // The cast to a reference throws if the rows come from anything but DbData, and held keeps the
  // highest count seen, so one early peak is enough to fail the test.
  r.onBeforePrint("det", [&](report::PrintEvent& ev) {
    ++printed;
    held = std::max(held, dynamic_cast<report::DbData&>(*ev.data).query()->fetchedRows());
  });
  const report::PageModel m =
      stock::printRows(session.conexao.IB_TVKTAB, {"select rdb$type_name nome from rdb$types", {}}, r);
  // A listing of few rows would prove little about what is held, hence the floor.
  EXPECT_GT(printed, 100);
  EXPECT_EQ(static_cast<int>(m.printsOf("det").size()), printed);
  EXPECT_EQ(held, 1);
}

}  // namespace
}  // namespace lumenar::reports::test
