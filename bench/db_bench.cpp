// Per-operation times of the database layer on the embedded engine. Run by hand:
//   build/bench/lumenar_db_bench
#include <benchmark/benchmark.h>

#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "tests/support/test_db.h"

namespace {
using namespace lumenar;

void BM_OpenDatabase(benchmark::State& state) {
  test::TestDatabase file;
  for (auto _ : state) {
    db::Database db;
    db.setDatabaseName(file.path());
    db.open();
    db.close();
  }
}
BENCHMARK(BM_OpenDatabase)->Unit(benchmark::kMillisecond);

void BM_SelectProductByCode(benchmark::State& state) {
  test::TestDatabase file;
  db::Database db;
  db.setDatabaseName(file.path());
  auto& tr = db.defaultTransaction();
  for (int i = 1; i <= 1000; ++i)
    db::execute(tr, "insert into produtos (codigo, nome, valor1) values (:c, :n, 9.90)",
                {{"c", std::int64_t{i}}, {"n", "Produto " + std::to_string(i)}});
  tr.commitRetaining();
  db::Query q(tr, "produtos");
  q.setSql("select * from PRODUTOS where codigo=:vcod order by nome");
  std::int64_t code = 1;
  for (auto _ : state) {
    q.close();
    q.setParam("vcod", code);
    q.open();
    benchmark::DoNotOptimize(q["NOME"].asString());
    code = code % 1000 + 1;
  }
}
BENCHMARK(BM_SelectProductByCode)->Unit(benchmark::kMicrosecond);

void BM_DatasetInsertCommitRetaining(benchmark::State& state) {
  test::TestDatabase file;
  db::Database db;
  db.setDatabaseName(file.path());
  auto& tr = db.defaultTransaction();
  db::DataSet marca(tr, "marca", "MARCA", "CODIGO", "GEN_MARCA_ID");
  marca.setSql("select * from MARCA where codigo = 0");
  marca.open();
  for (auto _ : state) {
    marca.insert();
    marca["NOME"].setAsString("Marca");
    marca.post();
    tr.commitRetaining();
  }
}
BENCHMARK(BM_DatasetInsertCommitRetaining)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
