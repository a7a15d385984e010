// The payables search over 20,000 payables of 1,000 suppliers: pesqpag by a
// name and a period, opening and fetching every row it lists, beside isql-fb
// running the same select with its values as literals on a copy of the shop,
// and their ratio (within 1.5x). Run by hand:
//   build/bench/payables_bench
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/isql_compare.h"
#include "bench/program_side.h"
#include "bench/shop_report.h"
#include "core/data/conexao.h"
#include "core/session.h"
#include "core/state.h"
#include "finance/payables/formctapag.h"
#include "finance/payables/payables_search.h"
#include "finance/state.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/scripted_dialogs.h"
#include "tests/support/test_db.h"

namespace {
using namespace lumenar;

// One shop, built once for every benchmark of the run.
struct Shop : bench::ProgramSide {
  finance::FinanceState finance;
  std::unique_ptr<finance::TFormctapag> window;
  std::string isql;

  Shop() {
    db::Transaction& tr = conexao.IB_TVKTAB;
    db::execute(tr, "insert into condpagto (codigo, nome) values (1, '30 dias')");
    // Suppliers named in turn by five surnames: "SILVA" names a fifth of them.
    db::execute(tr,
                "insert into fornecedor (codigo, nome, cidade) with recursive a(n) as (select 0 from rdb$database "
                "union all select n + 1 from a where n < 99), c(n) as (select x.n * 100 + y.n + 1 from a x cross "
                "join a y where x.n < 10) select n, 'Fornecedor ' || decode(mod(n, 5), 0, 'Silva', 1, 'Souza', 2, "
                "'Oliveira', 3, 'Pereira', 'Lima') || ' ' || n, 'Campinas' from c");
    // Twenty payables a supplier, entered over the year 2024.
    db::execute(tr,
                "insert into contapag (pedido, codcli, parcela, valor, vendedor, condpagto, empresa, emissao, vencto, "
                "grupocta, ctagrupo, subctagpo, confirmaentrega) with recursive a(n) as (select 0 from rdb$database "
                "union all select n + 1 from a where n < 199), t(n) as (select x.n * 100 + y.n from a x cross join "
                "a y where y.n < 100) select 100 + n / 20, mod(n, 1000) + 1, '01/01', 10 + mod(n, 90), 1, 1, 1, "
                "dateadd(mod(n, 366) day to date '2024-01-01'), dateadd(mod(n, 366) + 30 day to date '2024-01-01'), "
                "1, 1, 1, 'S' from t");
    tr.commitRetaining();
    isql = copyForIsql();
    state.loginCompanyCode = 1;
    window = forms::newForm<finance::TFormctapag>(session, finance);
    window->editpesquisa.setText("silva");
    window->dtaper.setChecked(true);
    window->PeriodoI.setDate(makeDate(2024, 3, 1));
    window->PeriodoF.setDate(makeDate(2024, 10, 31));
  }
};

Shop& shop() {
  static Shop s;
  return s;
}

// The search's select with every parameter written in as a literal.
std::string literalSelect(finance::TFormctapag& w) {
  finance::PayablesSearchInput in;
  in.text = w.editpesquisa.text();
  in.period = true;
  in.from = w.PeriodoI.date();
  in.to = w.PeriodoF.date();
  finance::PayablesSearch built = finance::buildPayablesSearch(in);
  // isql reads a date literal as ISO; the Brazilian text would be month first.
  for (auto& [name, value] : built.params)
    if (const Date* d = std::get_if<Date>(&value)) value = toIso(*d);
  return bench::literalStatement(built.sql, built.params);
}

void BM_PesqpagNameAndPeriod(benchmark::State& state) {
  Shop& s = shop();
  finance::TFormctapag& w = *s.window;
  int rows = 0;
  bench::compareWithIsqlScript(state, literalSelect(w), 1, s.isql, [&]() -> bench::Spent {
    bench::Stopwatch watch;
    w.pesqpag();
    rows = 0;
    for (w.qpagar.first(); !w.qpagar.eof(); w.qpagar.next()) ++rows;
    return watch.stop();
  });
  state.counters["rows"] = rows;
  bench::reportShop(state, s.conexao.IB_TVKTAB);
}
BENCHMARK(BM_PesqpagNameAndPeriod)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
