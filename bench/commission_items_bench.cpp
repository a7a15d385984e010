// The commission per sale line (comissaoitens) of one seller over a year:
// 20,000 sale lines in 5,000 orders, the preview's pages built; against
// isql-fb running the same list statement and, per order, the discount and
// cost sums the layout reads (goal: within 2x). Run by hand:
//   build/bench/commission_items_bench
#include <benchmark/benchmark.h>

#include "bench/compare.h"
#include "bench/isql_compare.h"
#include "bench/reports_shop.h"
#include "bench/shop_report.h"
#include "platform/db/statement.h"
#include "reports/financial/financial.h"
#include "reports/panels/commission_query.h"
#include "reports/state.h"
#include "tests/support/gui_app.h"

namespace {
using namespace lumenar;

constexpr int kOrders = 5000;

void fillShop(db::Transaction& tr) {
  db::execute(tr, "insert into condpagto (codigo, nome, receita) values (1, 'A vista', 'S')");
  db::execute(tr, "insert into vendedor (cod, nome, comissao) values (1, 'Vendedor', 5)");
  db::execute(tr, "insert into clientes (codigo, nome) values (1, 'Cliente')");
  db::execute(tr, "insert into carteira (codigo, nome) values (1, 'Carteira')");
  db::execute(tr, "insert into grupopro (codigo, nome) values (1, 'Grupo')");
  db::execute(tr,
              "insert into produtos (codigo, nome, grupo, valor1, valor2, comissao1, comissao2) with recursive "
              "a(n) as (select 1 from rdb$database union all select n + 1 from a where n < 50) select n, "
              "'Produto ' || n, 1, 12, 10, 3, 2 from a");
  // Four lines to an order, sold over the year 2024.
  db::execute(tr,
              "insert into itenspedido (pedido, produto, qtde, unitario, total, custo, vd, codcli, vendedor, "
              "codpagto, datavenda, empresa) with recursive a(n) as (select 0 from rdb$database union all select "
              "n + 1 from a where n < 199), t(n) as (select x.n * 200 + y.n from a x cross join a y where x.n < "
              "100) select 1000 + n / 4, mod(n, 50) + 1, 2, 11, 22, 6, 'V', 1, 1, 1, dateadd(mod(n / 4, 366) day "
              "to date '2024-01-01'), 1 from t");
  db::execute(tr,
              "insert into contarec (pedido, codcli, vendedor, condpagto, cartbanco, valor, desconto, emissao, "
              "empresa) select distinct pedido, 1, 1, 1, 1, 88, 1, datavenda, 1 from itenspedido");
}

using Shop = bench::ReportsShop<fillShop>;
Shop& shop() { return Shop::instance(); }

reports::CommissionInput yearOfSeller() {
  reports::CommissionInput in;
  in.basis = reports::CommissionBasis::Itens;
  in.seller = 1;
  in.from = makeDate(2024, 1, 1);
  in.to = makeDate(2024, 12, 31);
  return in;
}

const reports::financial::FinancialLayout& comissaoitens() {
  for (const auto& entry : reports::financial::commissionLayouts())
    if (std::string_view(entry.name) == "comissaoitens") return entry;
  throw std::logic_error("comissaoitens is not in the table");
}

std::string isqlScript() {
  reports::LayoutQuery list = reports::commissionQuery(yearOfSeller());
  for (auto& [name, value] : list.params)
    if (const Date* d = std::get_if<Date>(&value)) value = toIso(*d);
  std::string script = bench::literalStatement(list.sql, list.params);
  for (int order = 1000; order < 1000 + kOrders; ++order) {
    const std::string o = std::to_string(order);
    script += "select sum(desconto) descped from contarec where contarec.pedido=" + o + ";\n";
    script +=
        "select sum(itenspedido.custo*itenspedido.qtde) custo,sum(itenspedido.total) venda from itenspedido "
        "where itenspedido.pedido=" +
        o + " and (itenspedido.vd='V' or itenspedido.vd='M');\n";
  }
  return script;
}

void BM_CommissionItemsOfAYear(benchmark::State& state) {
  Shop& s = shop();
  reports::LayoutRun run;
  run.layout = "comissaoitens";
  run.queries.push_back(reports::commissionQuery(yearOfSeller()));
  run.options["cop1"] = "S";
  run.options["cop2"] = "S";
  run.options["vvend"] = "1";
  int pages = 0;
  bench::compareWithIsqlScript(state, isqlScript(), 1, s.isql.file.path(), [&]() -> bench::Spent {
    bench::Stopwatch watch;
    reports::financial::PrintWrites writes(s.conexao.IB_TVKTAB);
    reports::financial::FinancialRun fr{s.session, s.reports, run, writes, makeDate(2024, 12, 31), {}};
    pages = reports::financial::buildPages(fr, comissaoitens()).pageCount();
    return watch.stop();
  });
  state.counters["pages"] = pages;
  bench::reportShop(state, s.conexao.IB_TVKTAB);
}
BENCHMARK(BM_CommissionItemsOfAYear)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
