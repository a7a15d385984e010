// The best sellers' statement with the panel's default options over 50,000
// products and a year of about 500,000 sale lines, from prepare to the last
// row fetched; against isql-fb fetching the same statement (goal: within
// 1.5x). Run by hand:
//   build/bench/best_sellers_bench
#include <benchmark/benchmark.h>

#include "bench/isql_compare.h"
#include "bench/reports_shop.h"
#include "bench/shop_report.h"
#include "platform/db/statement.h"
#include "reports/panels/best_sellers_query.h"

namespace {
using namespace lumenar;

void fillShop(db::Transaction& tr) {
  db::execute(tr, "insert into condpagto (codigo, nome, receita) values (1, 'A vista', 'S')");
  db::execute(tr, "insert into clientes (codigo, nome) values (1, 'Cliente')");
  db::execute(tr, "insert into marca (codigo, nome) values (1, 'Marca')");
  db::execute(tr, "insert into grupopro (codigo, nome) values (1, 'Grupo')");
  db::execute(tr,
              "insert into produtos (codigo, nome, marca, grupo, estoque, vlcompra, valor1) with recursive a(n) as "
              "(select 0 from rdb$database union all select n + 1 from a where n < 249), t(n) as (select x.n * 250 + "
              "y.n + 1 from a x cross join a y where x.n < 200) select n, 'Produto ' || n, 1, 1, 10, 5, 9 from t");
  // Ten lines per product over the year, one in ten a return.
  db::execute(tr,
              "insert into itenspedido (codigo, produto, vd, qtde, total, custototal, itemvlcompra, codpagto, codcli, "
              "empresa, vendedor, pedido, datavenda) with recursive a(n) as (select 0 from rdb$database union all "
              "select n + 1 from a where n < 999), t(n) as (select x.n * 1000 + y.n + 1 from a x cross join a y "
              "where x.n < 500) select n, mod(n, 50000) + 1, iif(mod(n, 10) = 0, 'D', 'V'), 1 + mod(n, 3), 10, 6, 5, "
              "1, 1, 1, 1, 2 + mod(n, 1000), dateadd(mod(n, 365) day to date '2026-01-01') from t");
}

using Shop = bench::ReportsShop<fillShop>;

void BM_BestSellersOfAYear(benchmark::State& state) {
  Shop& s = Shop::instance();
  reports::BestSellersInput in;
  in.from = makeDate(2026, 1, 1);
  in.to = makeDate(2026, 12, 31);
  const reports::StockQuery q = reports::buildBestSellersQuery(in)->rows;
  state.counters["rows"] =
      bench::compareFetchWithIsql(state, s.conexao.IB_TVKTAB, s.isql.file.path(), q.sql, q.params);
  bench::reportShop(state, s.conexao.IB_TVKTAB);
}
BENCHMARK(BM_BestSellersOfAYear)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
