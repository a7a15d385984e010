// Laying a long grouped listing out: records a second the engine walks and
// places, memos wrapped with the approximate metrics.
#include <benchmark/benchmark.h>

#include "platform/report/report.h"

namespace lumenar::report {
namespace {

void BM_GroupedListing(benchmark::State& state) {
  MemoryTable rows({"GRUPO", "NOME", "VALOR", "OBS"});
  for (int i = 0; i < state.range(0); ++i)
    rows.append({std::int64_t{i / 50}, "Produto " + std::to_string(i), Decimal::fromScaled(i * 137, 2),
                 std::string(i % 10 ? "curto" : "uma observação longa que quebra em mais de uma linha do memorando")});
  Layout l;
  l.dataSource = "rows";
  l.pageHeaders.push_back(makeBand(BandKind::PageHeader, "cab", 30, {makeSystem("p", {600, 0, 100, 14}, "Pag.: {page}/{pages}")}));
  Section g;
  g.name = "g";
  g.keyFields = {"GRUPO"};
  g.headers.push_back(makeBand(BandKind::Header, "gh", 16, {makeField("grupo", {0, 0, 80, 14}, "GRUPO")}));
  g.body.details.push_back(makeBand(BandKind::Detail, "det", 16,
                                    {makeField("nome", {0, 0, 200, 14}, "NOME"),
                                     makeField("valor", {210, 0, 90, 14}, "VALOR", "#,###,##0.00;-#,###,##0.00;0.00"),
                                     makeMemo("obs", {310, 0, 200, 14}, {})}));
  g.body.details[0].elements[2].field = "OBS";
  g.footers.push_back(makeBand(BandKind::Footer, "gf", 16, {makeSum("s", {210, 0, 90, 14}, "VALOR", "#,##0.00")}));
  l.body.sections.push_back(g);
  Report r(l);
  r.setData("rows", rows);
  for (auto _ : state) benchmark::DoNotOptimize(r.run());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GroupedListing)->Arg(1000)->Arg(10000);

}  // namespace
}  // namespace lumenar::report

BENCHMARK_MAIN();
