// The data layer at shop scale, each figure beside a reference measured in
// the same run. Run by hand:
//   build/bench/lumenar_db_bench
// Reads are set against a bare client (fb_reference.cpp), writes against
// isql-fb on the same engine and lock folder, on databases created as the
// program creates one (forced writes on).
#include <benchmark/benchmark.h>

#include <random>

#include "bench/bench_db.h"
#include "bench/compare.h"
#include "bench/fb_reference.h"
#include "bench/isql_compare.h"
#include "bench/shop_report.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/forms/application.h"
#include "platform/forms/db_grid.h"
#include "platform/forms/form.h"
#include "platform/forms/scripted_dialogs.h"

namespace lumenar::bench {
namespace {

// Our query and the bare client's select of the same text, on a fresh copy
// of the products database. Both sides are attached and have their
// statement prepared before anything is timed, as in a running program.
struct ProductsRead {
  ProductsRead(const std::string& name, const std::string& sql, const std::string& bareSql)
      : path(productsDatabase(name)), bare(path), select(bare, bareSql) {
    database.setDatabaseName(path);
    q.setSql(sql);
    q.open();
    q.close();
  }
  std::string path;
  db::Database database{"TVKTAB"};
  db::Query q{database.defaultTransaction(), "produtos"};
  BareClient bare;
  BareClient::Select select;
};

// One product by its code, every column, as the product windows read it.
void BM_ProductByCode(benchmark::State& state) {
  ProductsRead read("by-code", "select * from PRODUTOS where codigo=:vcod order by nome",
                    "select * from PRODUTOS where codigo=? order by nome");
  db::Query& q = read.q;
  BareClient::Select& select = read.select;
  int nome = select.column("NOME");
  std::mt19937 random(42);
  std::uniform_int_distribution<std::int64_t> code(1, kProducts);
  std::string name;
  compareBatches(
      state, 200,
      [&] {
        q.close();
        q.setParam("vcod", code(random));
        q.open();
        name = q["NOME"].asString();
      },
      [&] {
        select.open(code(random));
        select.fetch();
        name = select.text(nome);
        select.close();
      });
  state.counters["columns"] = q.fieldCount();
  reportShop(state, read.database.defaultTransaction());
}
LUMENAR_BENCH(BM_ProductByCode);

// Inserting through a dataset, as the windows do (insert at the current row,
// key from the generator), 100,000 times: the time of an insert around the
// 90,000th row against one around the 1,000th. Commit-retaining every
// thousand rows, outside the measured stretches.
void BM_DatasetInsertRun(benchmark::State& state) {
  constexpr int kRun = 100000;
  double early = 0, late = 0, total = 0;
  for (auto _ : state) {
    db::Database database("TVKTAB");
    database.setDatabaseName(emptyDatabase("insert-run"));
    db::Transaction& tr = database.defaultTransaction();
    db::DataSet marca(tr, "marca", "MARCA", "CODIGO", "GEN_MARCA_ID");
    marca.setSql("select * from MARCA where codigo = 0");
    marca.open();
    Clock::time_point start = Clock::now(), mark = start;
    for (int i = 1; i <= kRun; ++i) {
      if (i == 1001 || i == 90001) mark = Clock::now();
      marca.insert();
      marca["NOME"].setAsString("Marca " + std::to_string(i));
      marca.post();
      if (i == 2000) early += seconds(Clock::now() - mark);
      if (i == 91000) late += seconds(Clock::now() - mark);
      if (i % 1000 == 0) tr.commitRetaining();
    }
    double run = seconds(Clock::now() - start);
    total += run;
    state.SetIterationTime(run);
  }
  double runs = static_cast<double>(state.iterations());
  state.counters["row1k_us"] = early / runs / 1000 * 1e6;
  state.counters["row90k_us"] = late / runs / 1000 * 1e6;
  state.counters["ratio"] = late / early;
  state.counters["rows_per_s"] = kRun * runs / total;
}
LUMENAR_BENCH(BM_DatasetInsertRun)->Iterations(1);

// One new record made durable, as every window saves: the dataset's
// generator select and insert, then commit-retaining, against the same
// statements replayed by a bare client on an empty database of its own (the
// first save mirrored there), and isql-fb beside it running a script of them
// on another (it prepares each one every time).
void BM_InsertCommitRetaining(benchmark::State& state) {
  constexpr int kBatch = 100;
  std::string path = emptyDatabase("commit-retaining");
  const std::string isqlPath = emptyDatabase("commit-retaining-isql");
  ReplayReference replay(emptyDatabase("commit-retaining-replay"));
  db::Database database("TVKTAB");
  database.setDatabaseName(path);
  db::Transaction& tr = database.defaultTransaction();
  db::DataSet marca(tr, "marca", "MARCA", "CODIGO", "GEN_MARCA_ID");
  marca.setSql("select * from MARCA where codigo = 0");
  marca.open();
  auto save = [&] {
    marca.insert();
    marca["NOME"].setAsString("Marca");
    marca.post();
    tr.commitRetaining();
  };
  if (!replay.mirror(state, save)) return;  // the statements prepared, as in a running program
  double ours = 0, reference = 0, operations = 0;
  IsqlFigures isql;
  std::int64_t next = 1;  // isql's next code
  for (auto _ : state) {
    const double batch = replay.record([&] {
      Clock::time_point t0 = Clock::now();
      for (int i = 0; i < kBatch; ++i) save();
      return seconds(Clock::now() - t0);
    });
    const double replayed = replay.replay(state).wall;
    if (replayed < 0) return;
    std::string script;
    for (int i = 0; i < kBatch; ++i, ++next)
      script += "select gen_id(\"GEN_MARCA_ID\", 1) from rdb$database;\n"
                "insert into \"MARCA\" (\"NOME\", \"CODIGO\") values ('Marca', " + std::to_string(next) +
                ") returning \"CODIGO\";\ncommit retain;\n";
    const IsqlRun perInsert = isqlSecondsPerRun(script, kBatch, isqlPath);
    if (perInsert.failed()) {
      fail(state, perInsert.failure);
      return;
    }
    ours += batch;
    reference += replayed;
    isql.add(perInsert.seconds, kBatch);
    operations += kBatch;
    state.SetIterationTime(batch);
  }
  reportComparison(state, ours, reference, operations);
  isql.report(state);
}
LUMENAR_BENCH(BM_InsertCommitRetaining)->Iterations(3);

// 50,000 products, every column, fetched to the end and held, as a list over
// the whole table would: the resident memory it takes, and the time against
// the bare client fetching the same rows (without holding them).
void BM_HoldFiftyThousandProducts(benchmark::State& state) {
  ProductsRead read("held", "select * from PRODUTOS", "select * from PRODUTOS");
  db::Query& q = read.q;
  BareClient::Select& select = read.select;
  // Each side reads the whole table once untimed: both start warm.
  q.open();
  q.recordCount();
  select.open();
  while (select.fetch()) {
  }
  select.close();
  double held = 0, ours = 0, reference = 0;
  for (auto _ : state) {
    q.close();
    double before = residentMegabytes();
    Clock::time_point t0 = Clock::now();
    q.open();
    int rows = q.recordCount();
    Clock::time_point t1 = Clock::now();
    held += residentMegabytes() - before;
    select.open();
    int seen = 0;
    while (select.fetch()) ++seen;
    select.close();
    Clock::time_point t2 = Clock::now();
    if (rows != kProducts || seen != kProducts) {
      fail(state, "not every product came");
      break;
    }
    ours += seconds(t1 - t0);
    reference += seconds(t2 - t1);
    state.SetIterationTime(seconds(t1 - t0));
  }
  double runs = static_cast<double>(state.iterations());
  reportComparison(state, ours, reference, runs * kProducts);
  state.counters["held_MB"] = held / runs;
  state.counters["buffers_MB"] = kProducts * static_cast<double>(select.messageLength()) / (1024.0 * 1024.0);
  reportShop(state, read.database.defaultTransaction());
}
LUMENAR_BENCH(BM_HoldFiftyThousandProducts)->Iterations(2);

// A search over 50,000 products shown in a grid: the first 40 rows on
// screen, against the bare client fetching 40 rows of the same select.
void BM_FirstRowsOfASearch(benchmark::State& state) {
  constexpr int kShown = 40;
  const char* sql = "select * from PRODUTOS where nome starting with 'Produto' order by nome";
  ProductsRead read("search", sql, sql);
  db::Query& q = read.q;
  BareClient::Select& select = read.select;
  db::DataSource source("ds_produto", &q);
  forms::ScriptedDialogs dialogs;
  forms::Application app(dialogs);
  forms::Form window(app, "TFormproduto");
  forms::DBGrid grid(window, "grid");
  grid.setDataSource(&source);
  grid.addColumn("NOME");
  grid.addColumn("VALOR1");
  window.show();
  int nome = select.column("NOME");
  int fetched = 0;
  std::string text;
  compareBatches(
      state, 1,
      [&] {
        q.close();
        q.open();
        for (int r = 0; r < kShown; ++r) text = grid.cellText(r, 0) + grid.cellText(r, 1);
        fetched = q.fetchedRows();
      },
      [&] {
        select.open();
        for (int r = 0; r < kShown && select.fetch(); ++r) text = select.text(nome);
        select.close();
      });
  state.counters["rows_fetched"] = fetched;
  reportShop(state, read.database.defaultTransaction());
}
LUMENAR_BENCH(BM_FirstRowsOfASearch)->Iterations(5);

}  // namespace
}  // namespace lumenar::bench
