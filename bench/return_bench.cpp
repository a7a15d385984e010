// "Retorno" over 5,000 listed titles and a bank-237 return file of 5,000
// paid lines: the file read once and matched through an index, every title
// settled, the report written, all in one unit. isql-fb runs the same 5,000
// settling updates as literals in one script, for comparison. Run by hand:
//   build/bench/return_bench
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/compare.h"
#include "bench/isql_compare.h"
#include "bench/program_side.h"
#include "bench/shop_report.h"
#include "finance/receivables/return_settlement.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "tests/finance/slips/return_lines.h"
#include "tests/support/test_db.h"

namespace {
using namespace lumenar;

constexpr int kTitles = 5000;

void fill(db::Transaction& tr) {
  db::execute(tr, "insert into clientes (codigo, nome) values (1, 'Cliente')");
  for (int i = 1; i <= kTitles; ++i)
    db::execute(tr,
                "insert into contarec (codigo, pedido, codcli, valor, parcela, nossonumero, emissao, vencto) "
                "values (:c, :c, 1, 100, '01/01', :n, '2026-02-01', '2026-03-01')",
                {{"c", std::int64_t{i}}, {"n", std::to_string(100000 + i)}});
  tr.commitRetaining();
}

std::string nosso11(int i) {
  const std::string n = std::to_string(100000 + i);
  return std::string(11 - n.size(), '0') + n;
}

void BM_RetornoFiveThousand(benchmark::State& state) {
  static bench::ProgramSide side;
  static test::TestDatabase referenceFile;
  static bool filled = false;
  db::Transaction& tr = side.conexao.IB_TVKTAB;
  if (!filled) {
    fill(tr);
    db::Database reference("referencia");
    reference.setDatabaseName(referenceFile.path());
    reference.open();
    fill(reference.defaultTransaction());
    reference.close();
    filled = true;
  }
  std::vector<std::int64_t> listed;
  std::string bytes = finance::test::bradescoHeader() + "\r\n";
  std::string script;
  for (int i = 1; i <= kTitles; ++i) {
    listed.push_back(i);
    bytes += finance::test::bradescoPaid(nosso11(i), "100326", "0000000010000") + "\r\n";
    script += "update contarec set contarec.baixa='2026-03-10' where contarec.codigo=" + std::to_string(i) + ";\n";
  }
  script += "commit;\n";
  bench::compareWithIsqlScript(state, script, 1, referenceFile.path(), [&] {
    {
      const db::StatementLog::Untimed before;
      db::execute(tr, "update contarec set baixa=null");
      tr.commitRetaining();
    }
    bench::Stopwatch watch;
    const finance::ReturnOutcome r =
        finance::settleFromReturn(tr, listed, "237", bytes, "bench.RET", std::nullopt);
    const bench::Spent took = watch.stop();
    if (r.settled != kTitles) {
      bench::fail(state, "settled " + std::to_string(r.settled) + ": " + r.refusal);
      return bench::Spent::failure();
    }
    std::error_code ec;
    std::filesystem::remove(r.report, ec);
    return took;
  });
  bench::reportShop(state, side.conexao.IB_TVKTAB);
}

}  // namespace

LUMENAR_BENCH(BM_RetornoFiveThousand);
