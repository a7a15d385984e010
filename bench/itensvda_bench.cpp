// The sold-items browser's search over 200,000 sale lines of 2,000 clients:
// a client name fragment and a two-month period, opening the list and
// fetching every row it holds; against isql-fb running the same statement
// with its values as literals (goal: within 1.5x). Run by hand:
//   build/bench/itensvda_bench
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/compare.h"
#include "bench/isql_compare.h"
#include "bench/program_side.h"
#include "bench/shop_report.h"
#include "platform/db/statement.h"
#include "sales/itensvda/formitensvda.h"
#include "sales/itensvda/sold_items.h"
#include "sales/state.h"

namespace {
using namespace lumenar;

constexpr int kIsqlRuns = 3;

void fillShop(db::Transaction& tr) {
  db::execute(tr, "insert into condpagto (codigo, nome, receita) values (1, 'À vista', 'S')");
  db::execute(tr,
              "insert into vendedor (cod, nome, o029) with recursive a(n) as (select 1 from rdb$database union all "
              "select n + 1 from a where n < 10) select n, 'Vendedor ' || n, 'S' from a");
  // Clients named in turn by five surnames: "Silva" begins a fifth of them.
  db::execute(tr,
              "insert into clientes (codigo, nome, contato, fone) with recursive a(n) as (select 0 from rdb$database "
              "union all select n + 1 from a where n < 99), c(n) as (select x.n * 100 + y.n + 1 from a x cross "
              "join a y where x.n < 20) select n, decode(mod(n, 5), 0, 'Silva', 1, 'Souza', 2, 'Oliveira', 3, "
              "'Pereira', 'Lima') || ' ' || n, 'Contato', '(19) 3333-0000' from c");
  db::execute(tr,
              "insert into produtos (codigo, nome, unidade, custo) with recursive a(n) as (select 1 from "
              "rdb$database union all select n + 1 from a where n < 500) select n, 'Produto ' || n, 'UN', 1 from a");
  // Two hundred thousand lines, five to an order, sold over the year 2024.
  db::execute(tr,
              "insert into itenspedido (pedido, produto, qtde, unitario, total, vd, codcli, vendedor, codpagto, "
              "datavenda, empresa, devolucao) with recursive a(n) as (select 0 from rdb$database union all select "
              "n + 1 from a where n < 499), t(n) as (select x.n * 500 + y.n from a x cross join a y where x.n < "
              "400) select 1000 + n / 5, mod(n, 500) + 1, 2, 10, 20, 'V', mod(n / 5, 2000) + 1, mod(n, 10) + 1, 1, "
              "dateadd(mod(n / 5, 366) day to date '2024-01-01'), 1, 0 from t");
}

// One shop, built once for every benchmark of the run.
struct Shop : bench::ProgramSide {
  sales::SalesState sales;
  std::unique_ptr<sales::TFormitensvda> window;

  bench::IsqlCopy isql{fillShop};

  Shop() {
    db::Transaction& tr = conexao.IB_TVKTAB;
    fillShop(tr);
    tr.commitRetaining();
    logIn(1);
    window = forms::newForm<sales::TFormitensvda>(session, sales);
    window->editpesquisa.setText("Silva");
    window->chper.setChecked(true);
    window->perini.setDate(makeDate(2024, 3, 1));
    window->perfim.setDate(makeDate(2024, 4, 30));
  }
};

Shop& shop() {
  static Shop s;
  return s;
}

void BM_SoldItemsByNameAndPeriod(benchmark::State& state) {
  sales::TFormitensvda& w = *shop().window;
  sales::SoldItemsSearch in;
  in.text = w.editpesquisa.text();
  in.period = std::pair{w.perini.date(), w.perfim.date()};
  sales::SoldItemsSql built = sales::soldItemsSql(in);
  // isql reads a date literal as ISO; the Brazilian text would be month first.
  for (auto& [name, value] : built.params)
    if (const Date* d = std::get_if<Date>(&value)) value = toIso(*d);
  std::string script;
  for (int i = 0; i < kIsqlRuns; ++i) script += bench::literalStatement(built.sql, built.params);
  std::int64_t rows = 0;
  bench::compareWithIsqlScript(state, script, kIsqlRuns, shop().isql.file.path(), [&]() -> bench::Spent {
    bench::Stopwatch watch;
    if (!w.pesquisa()) {
      bench::fail(state, "search refused");
      return bench::Spent::failure();
    }
    rows = 0;
    for (w.itens.first(); !w.itens.eof(); w.itens.next()) ++rows;
    return watch.stop();
  });
  state.counters["rows"] = static_cast<double>(rows);
  bench::reportShop(state, shop().conexao.IB_TVKTAB);
}
BENCHMARK(BM_SoldItemsByNameAndPeriod)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
