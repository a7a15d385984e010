// The sales and purchases per product printed for a year over 50,000
// products, a year of 500,000 sale lines, 50,000 purchase lines and 20,000
// open quote lines: the statement from prepare to the last row fetched
// (per product, the stock, the reservations and the period's sums and
// averages); against isql-fb fetching the same statement (goal: within
// 1.5x). Run by hand:
//   build/bench/sales_purchases_bench
#include <benchmark/benchmark.h>

#include "bench/isql_compare.h"
#include "bench/reports_shop.h"
#include "bench/shop_report.h"
#include "platform/db/statement.h"
#include "reports/panels/sales_purchases_query.h"

namespace {
using namespace lumenar;

// Row numbers 1..count from a cross join of two ranges: a recursive range
// stays far below the engine's recursion limit this way.
std::string numbers(int count) {
  return "with recursive a(n) as (select 0 from rdb$database union all select n + 1 from a where n < 999), "
         "t(n) as (select x.n * 1000 + y.n + 1 from a x cross join a y where x.n * 1000 + y.n < " +
         std::to_string(count) + ") ";
}

// Everything in bulk statements of the one transaction the caller commits.
void fillShop(db::Transaction& tr) {
  db::execute(tr, "insert into marca (codigo, nome) values (1, 'Marca')");
  db::execute(tr, "insert into grupopro (codigo, nome) values (1, 'Grupo')");
  db::execute(tr, "insert into fornecedor (codigo, nome) values (1, 'Fornecedor')");
  db::execute(tr, "insert into produtos (codigo, nome, marca, grupo, subgrupo, fornecedor, controle, empresa, "
                  "vlcompra, vlvenda) " + numbers(50000) + "select n, 'Produto ' || n, 1, 1, 1, 1, 1, 1, 5, 9 from t");
  // Ten lines per product over the year, one in ten a return.
  db::execute(tr, "insert into itenspedido (codigo, produto, vd, qtde, total, pedido, datavenda, empresa) " +
                      numbers(500000) +
                      "select n, mod(n, 50000) + 1, iif(mod(n, 10) = 0, 'D', 'V'), 1 + mod(n, 3), 10 * (1 + mod(n, "
                      "3)), 2 + mod(n, 1000), dateadd(mod(n, 365) day to date '2026-01-01'), 1 from t");
  db::execute(tr, "insert into itenscompra (codigo, produto, vd, qtde, total, pedido, datacompra, empresa) " +
                      numbers(50000) +
                      "select n, n, 'C', 10, 50, 2 + mod(n, 500), dateadd(mod(n, 365) day to date '2026-01-01'), 1 "
                      "from t");
  // Open quotes of sales and purchases, half of them reservations.
  db::execute(tr, "insert into itensorca (codigo, orcamento, produto, rcp, vd, qtde, total) " + numbers(20000) +
                      "select n, 1 + n / 5, mod(n * 7, 50000) + 1, iif(mod(n, 2) = 0, 'R', 'P'), iif(mod(n, 3) = 0, "
                      "'P', 'V'), 2, 20 from t");
}

using Shop = bench::ReportsShop<fillShop>;

void BM_SalesAndPurchasesOfAYear(benchmark::State& state) {
  Shop& s = Shop::instance();
  reports::SalesPurchasesInput in;
  in.from = makeDate(2026, 1, 1);
  in.to = makeDate(2026, 12, 31);
  const reports::StockQuery q = reports::buildSalesPurchasesQuery(in);
  state.counters["rows"] =
      bench::compareFetchWithIsql(state, s.conexao.IB_TVKTAB, s.isql.file.path(), q.sql, q.params);
  bench::reportShop(state, s.conexao.IB_TVKTAB);
}
BENCHMARK(BM_SalesAndPurchasesOfAYear)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
