// "Entrada" of a 50-line purchase in three instalments (the unit the window
// runs once its checks passed; each purchase made untimed), against isql-fb
// running the same statements with their values as literals on another copy
// of the template (within 1.5x). Run by hand:
//   build/bench/purchase_entry_bench
#include <benchmark/benchmark.h>

#include <string>

#include "bench/isql_compare.h"
#include "bench/program_side.h"
#include "bench/shop_report.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "registrations/purchases/purchase_entry.h"
#include "tests/support/test_db.h"

namespace {
using namespace lumenar;

constexpr int kLines = 50, kIsqlRuns = 5, kIsqlIterations = 3;

void fillShop(db::Transaction& tr) {
  db::execute(tr, "insert into fornecedor (codigo, nome) values (1, 'Distribuidora Sul')");
  db::execute(tr,
              "insert into produtos (codigo, nome, custo, estoque) with recursive a(n) as (select 1 from rdb$database "
              "union all select n + 1 from a where n < 50) select n, 'Produto ' || n, 2, 0 from a");
  tr.commitRetaining();
}

// A purchase of 50 lines, 3 dated instalments, ready for its entry.
void makePurchase(db::Transaction& tr, std::int64_t code) {
  db::execute(tr,
              "insert into orcamento (codigo, tipo, vo, vendedor, codcli, codpagto, empresa, nf, emissao, entrada, "
              "grupo, conta, subgrupo, total, totalliq, vc01, vc02, vc03, vl01, vl02, vl03) values (:c, 'C', 'C', 1, "
              "1, 1, 1, :c, current_date, current_date, 1, 1, 1, 500, 500, current_date + 30, current_date + 60, "
              "current_date + 90, 166.68, 166.66, 166.66)",
              {{"c", code}});
  db::execute(tr,
              "insert into itensorca (orcamento, produto, qtde, unitario, total, vd, empresa) select :c, codigo, 5, 2, "
              "10, 'C', 1 from produtos",
              {{"c", code}});
  tr.commitRetaining();
}

struct Shop : bench::ProgramSide {
  bench::IsqlCopy isql{[](db::Transaction& tr) {
    fillShop(tr);
    for (int i = 0; i < kIsqlRuns * kIsqlIterations; ++i) makePurchase(tr, 5000 + i);
  }};
  std::int64_t next = 1000;
  Shop() { fillShop(conexao.IB_TVKTAB); }
};

Shop& shop() {
  static Shop s;
  return s;
}

// The entry's statements for one purchase, as literals.
std::string isqlEntry(std::int64_t code) {
  const std::string c = std::to_string(code);
  // The purchase number stands in for the one the insert into seqcompra draws.
  std::string sql = "select codigo from orcamento where codigo=" + c + " with lock;\n";
  sql += "select codigo, produto, qtde, unitario, desconto, vd from itensorca where orcamento=" + c + ";\n";
  sql += "insert into seqcompra (compra) values (1) returning codigo;\n";
  for (int k = 1; k <= kLines; ++k) {
    const std::string prod = std::to_string(k);
    sql += "insert into itenscompra (pedido, custo, produto, datacompra, nota, comprador, fornecedor, qtde, "
           "orcamento, unitario, desconto, total, empresa, condpagto, vd, ree) values (" + c + ", 2, " + prod +
           ", current_date, " + c + ", 1, 1, 5, " + c + ", 2, 0, 10, 1, 1, 'C', 'R');\n";
    sql += "update produtos set estoque=coalesce(estoque, 0) + 5, dtcomra=current_date, vlcompra=2, qtcomprado=5 "
           "where codigo=" + prod + ";\n";
    sql += "delete from itensorca where orcamento=" + c + " and produto=" + prod + ";\n";
  }
  for (int k = 1; k <= 3; ++k)
    sql += "insert into contapag (pedido, parcela, codcli, nome, emissao, vencto, valor, nota, grupocta, ctagrupo, "
           "subctagpo, vendedor, empresa, condpagto, confirmaentrega) values (" + c + ", '0" + std::to_string(k) +
           "/03', 1, 'Distribuidora Sul', current_date, current_date + " + std::to_string(30 * k) + ", 166.66, " + c +
           ", 1, 1, 1, 1, 1, 1, 'S');\n";
  sql += "delete from orcamento where codigo=" + c + ";\ncommit;\n";
  return sql;
}

// One "Entrada" of ours per iteration, timed by hand (making the purchase is
// not), alternating with isql-fb running the same statements for other
// purchases of its own copy, so both meet the same load of the machine.
void BM_Entrada(benchmark::State& state) {
  Shop& s = shop();
  db::Transaction& tr = s.conexao.IB_TVKTAB;
  std::int64_t isqlCode = 5000;
  const auto isqlScript = [&] {
    std::string script;
    for (int i = 0; i < kIsqlRuns; ++i) script += isqlEntry(isqlCode++);
    return script;
  };
  bench::compareWithIsqlScripts(state, isqlScript, kIsqlRuns, s.isql.file.path(), [&]() -> bench::Spent {
    registrations::PurchaseEntryRequest r;
    {
      const db::StatementLog::Untimed before;
      r.orcamento = s.next++;
      makePurchase(tr, r.orcamento);
      r.terminal = "01-Compras";
      r.supplierName = "Distribuidora Sul";
      r.expectedLines = registrations::purchaseLinesFingerprint(tr, r.orcamento, r.terminal);
    }
    bench::Stopwatch watch;
    const bool entered = registrations::enterPurchase(tr, r).outcome == registrations::PurchaseEntry::Outcome::Entered;
    const bench::Spent took = watch.stop();
    if (!entered) {
      bench::fail(state, "not entered");
      return bench::Spent::failure();
    }
    return took;
  });
  bench::reportShop(state, s.conexao.IB_TVKTAB);
}
BENCHMARK(BM_Entrada)->UseManualTime()->Iterations(kIsqlIterations)->Unit(benchmark::kMillisecond);

}  // namespace
