// The receivables forecast (previsao) over 20,000 titles of a year, by due
// date with the day, month and year subtotals, the preview's pages built;
// against isql-fb fetching the same statement (goal: within 1.5x). Run by
// hand:
//   build/bench/forecast_bench
#include <benchmark/benchmark.h>

#include "bench/compare.h"
#include "bench/isql_compare.h"
#include "bench/reports_shop.h"
#include "bench/shop_report.h"
#include "platform/db/statement.h"
#include "reports/financial/forecast_layouts.h"
#include "reports/panels/forecast_query.h"
#include "reports/state.h"
#include "tests/support/gui_app.h"

namespace {
using namespace lumenar;

void fillShop(db::Transaction& tr) {
  db::execute(tr, "insert into condpagto (codigo, nome, receita) values (1, 'A vista', 'S')");
  db::execute(tr, "insert into vendedor (cod, nome, comissao) values (1, 'Vendedor', 5)");
  db::execute(tr, "insert into clientes (codigo, nome) values (1, 'Cliente')");
  db::execute(tr, "insert into carteira (codigo, nome) values (1, 'Carteira')");
  db::execute(tr, "insert into banco (codigo, nome) values (1, 'Banco')");
  for (const char* t : {"grupocta", "contagpo", "contasub"})
    db::execute(tr, std::string("insert into ") + t + " (codigo, nome) values (1, 'Conta')");
  db::execute(tr,
              "insert into contarec (codcli, vendedor, condpagto, cartbanco, bancocart, grupocta, ctagrupo, "
              "subctagpo, valor, custo, comissao, emissao, vencto, empresa) with recursive a(n) as (select 0 from "
              "rdb$database union all select n + 1 from a where n < 199), t(n) as (select x.n * 200 + y.n from a x "
              "cross join a y where x.n < 100) select 1, 1, 1, 1, 1, 1, 1, 1, 100 + mod(n, 37), 60, 5, "
              "dateadd(mod(n, 366) day to date '2024-01-01'), dateadd(mod(n * 7, 366) day to date '2024-01-01'), "
              "1 from t");
}

using Shop = bench::ReportsShop<fillShop>;
Shop& shop() { return Shop::instance(); }

reports::ForecastInput yearOfReceivables() {
  reports::ForecastInput in;
  in.from = makeDate(2024, 1, 1);
  in.to = makeDate(2024, 12, 31);
  in.order = "Vencto";
  return in;
}

const reports::financial::FinancialLayout& previsao() {
  for (const auto& entry : reports::financial::forecastLayouts())
    if (std::string_view(entry.name) == "previsao") return entry;
  throw std::logic_error("previsao is not in the table");
}

void BM_ForecastOfAYear(benchmark::State& state) {
  Shop& s = shop();
  const reports::ForecastQuery q = reports::buildForecastQuery(yearOfReceivables());
  reports::LayoutRun run;
  run.layout = "previsao";
  run.queries.push_back({"qprevisao", q.sql, q.params});
  for (const char* o : {"op9", "op10", "op11", "op16", "op12", "op13"}) run.options[o] = "S";
  run.options["listaordem"] = "Vencto";
  db::NamedValues literal = q.params;
  for (auto& [name, value] : literal)
    if (const Date* d = std::get_if<Date>(&value)) value = toIso(*d);
  int pages = 0;
  bench::compareWithIsqlScript(state, bench::literalStatement(q.sql, literal), 1, s.isql.file.path(), [&]() -> bench::Spent {
    bench::Stopwatch watch;
    reports::financial::PrintWrites writes(s.conexao.IB_TVKTAB);
    reports::financial::FinancialRun fr{s.session, s.reports, run, writes, makeDate(2024, 12, 31), {}};
    pages = reports::financial::buildPages(fr, previsao()).pageCount();
    return watch.stop();
  });
  state.counters["pages"] = pages;
  bench::reportShop(state, s.conexao.IB_TVKTAB);
}
BENCHMARK(BM_ForecastOfAYear)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
