// Eight workstations confirming sales at once: eight connections to one shop,
// each confirming 105 quotes of the same two products back to back (840 in
// all), as the sales window does with its default retry policy. Reports the
// time of all 840 and the refusals: confirmations that still met
// another terminal's rows when the retries ran out and would ask the user to
// confirm again. The goal is none. Run by hand:
//   build/bench/contention_bench
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "sales/confirm/sale_posting.h"
#include "tests/support/test_db.h"

namespace {
using namespace lumenar;

constexpr int kTerminals = 8;
constexpr int kEach = 105;

void fillShop(db::Transaction& tr, std::int64_t first, int quotes) {
  for (const char* sql :
       {"insert into configura (o001) values ('N')", "insert into vendedor (cod, nome, o041) values (1, 'Ana', 'S')",
        "insert into condpagto (codigo, nome, parcelas, intervalo, dias1pagto, banco, carteira) values (21, "
        "'3 vezes', 3, 30, 30, 1, 1)",
        "insert into produtos (codigo, nome, custo, estoque) values (101, 'Cimento', 8, 100000)",
        "insert into produtos (codigo, nome, custo, estoque) values (102, 'Areia', 3, 100000)"})
    db::execute(tr, sql);
  db::execute(tr,
              "insert into orcamento (codigo, vo, rcp, vendedor, codcli, codpagto, tabela, dtorca, total, totalliq, "
              "empresa, vc01, vc02, vc03, vl01, vl02, vl03) with recursive q(n) as (select 0 from rdb$database union "
              "all select n + 1 from q where n < :last) select :first + n, 'V', 'C', 1, 2, 21, 1, current_date, 13, "
              "13, 1, current_date + 30, current_date + 60, current_date + 90, 4.34, 4.33, 4.33 from q",
              {{"first", first}, {"last", std::int64_t{quotes - 1}}});
  for (const char* line : {"101, 1, 10, 10", "102, 1, 3, 3"})
    db::execute(tr, std::string("insert into itensorca (orcamento, produto, qtde, unitario, total, vd, ree, empresa) "
                                "select codigo, ") +
                        line + ", 'V', 'R', 1 from orcamento");
  tr.commit();
}

void BM_EightTerminalsConfirmAtOnce(benchmark::State& state) {
  std::int64_t refusals = 0, posted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto file = std::make_unique<test::TestDatabase>();
    {
      db::Database setup("setup");
      setup.setDatabaseName(file->path());
      setup.open();
      fillShop(setup.defaultTransaction(), 1000, kTerminals * kEach);
    }
    std::vector<std::unique_ptr<db::Database>> terminals;
    for (int t = 0; t < kTerminals; ++t) {
      terminals.push_back(std::make_unique<db::Database>("terminal" + std::to_string(t)));
      terminals.back()->setDatabaseName(file->path());
      terminals.back()->open();
    }
    std::atomic<std::int64_t> inUse{0}, done{0};
    state.ResumeTiming();
    std::vector<std::thread> threads;
    for (int t = 0; t < kTerminals; ++t) {
      threads.emplace_back([&, t] {
        db::Transaction& tr = terminals[static_cast<std::size_t>(t)]->defaultTransaction();
        for (int i = 0; i < kEach; ++i) {
          sales::PostingRequest r;
          r.orcamento = 1000 + t * kEach + i;
          r.saleDate = r.today = today();
          r.time = timeNow();
          r.terminal = "0" + std::to_string(t + 1) + "-Caixa";
          r.userCode = 1;
          r.tabela = 1;
          r.removeQuote = true;
          const db::Value total =
              db::selectValue(tr, "select total from orcamento where codigo=:c", {{"c", r.orcamento}});
          r.expected = sales::readLinesStamp(tr, r.orcamento, db::toDecimal(total, 2));
          const sales::PostedSale sale = sales::postSale(tr, r);
          if (sale.outcome == sales::PostedSale::Outcome::InUse) ++inUse;
          if (sale.outcome == sales::PostedSale::Outcome::Posted) ++done;
        }
        tr.commit();
      });
    }
    for (std::thread& th : threads) th.join();
    state.PauseTiming();
    refusals += inUse;
    posted += done;
    terminals.clear();
    file.reset();
    state.ResumeTiming();
  }
  state.counters["refusals"] = static_cast<double>(refusals) / static_cast<double>(state.iterations());
  state.counters["posted"] = static_cast<double>(posted) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EightTerminalsConfirmAtOnce)->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
