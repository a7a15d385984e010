// An older database brought up to date at the start (core/data/migrations.h):
// 30,000 invoices (paper ones and one homologation NF-e) with 100,000 titles
// and sale lines linked to them by number, as a version before the lines'
// and titles' environments, the invoices' index by number and the record of
// the steps left them; also 2,000 and 8,000 invoices with their rows in
// the same proportion, which show how the time grows with the shop (the
// link step once compared every row with every invoice: seconds at 2,000,
// minutes at 8,000).
// Each run migrates a fresh copy of the older file, timed whole; the
// reference replays every statement it sent through the bare client on
// another fresh copy, both attachments as fresh (none prepares ahead). Prints both sides and their ratio (wall and processor
// time), the statements sent (steps) and the shop (invoices, rows). Run by
// hand:
//   build/bench/migration_bench
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "bench/compare.h"
#include "bench/cpu_time.h"
#include "bench/replay.h"
#include "bench/replay_compare.h"
#include "bench/shop_scale.h"
#include "platform/db/page_cache.h"
#include "platform/db/statement_log.h"
#include "core/data/migrations.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "tests/support/test_db.h"

namespace {
using namespace lumenar;

// Titles and sale lines, each, for that many invoices.
int linkedRows(int invoices) { return invoices * 5 / 3; }

// The older file of that many invoices, made once from the template.
const std::string& olderShop(int invoices) {
  static std::map<int, std::unique_ptr<test::TestDatabase>> made;
  std::unique_ptr<test::TestDatabase>& file = made[invoices];
  if (file) return file->path();
  file = std::make_unique<test::TestDatabase>();
  db::Database db("older");
  db.setDatabaseName(file->path());
  db.open();
  db::Transaction tr(db);
  for (const char* sql : {"alter table itenspedido drop tpambnota", "alter table contarec drop tpambnota",
                          "drop index ix_notas_nota", "drop index ix_nfenumeros_chave", "comment on database is null"}) {
    try {
      db::execute(tr, sql);
      tr.commit();
    } catch (const db::DbError&) {
      tr.rollback();  // an index a build before it never made
    }
  }
  const std::string n = std::to_string(invoices);
  db::execute(tr, "insert into notas (codigo, nota, empresa, tpamb, chave) select i, i, 1, iif(i = 1, '2', null), "
                  "iif(i = 1, lpad('', 44, '2'), null)" + bench::numberRows(1, invoices));
  db::execute(tr, "insert into contarec (codigo, pedido, nota, empresa, codcli, valor, vencto) select i, i, mod(i, " +
                      n + ") + 1, 1, 1, 10, dateadd(mod(i, 365) day to date '2024-01-01')" +
                      bench::numberRows(1, linkedRows(invoices)));
  db::execute(tr, "insert into itenspedido (codigo, pedido, nota, empresa, produto, qtde, total, vd) select i, i, "
                  "mod(i, " + n + ") + 1, 1, 1, 1, 10, 'V'" + bench::numberRows(1, linkedRows(invoices)));
  tr.commit();
  return file->path();
}

void BM_MigrateAnOlderDatabase(benchmark::State& state) {
  const int invoices = static_cast<int>(state.range(0));
  const std::string& older = olderShop(invoices);
  bench::Spent mine, theirs;
  double runs = 0, sent = 0;
  for (auto _ : state) {
    bench::OwnCopy ours(older), referenceCopy(older);
    db::StatementLog log;
    bench::Spent took;
    {
      db::Database db("TVKTAB");
      db.setDatabaseName(ours.path());
      db.open();
      {
        db::StatementLog::Scope scope(log);
        bench::Stopwatch watch;
        core::migrateDatabase(db);
        took = watch.stop();
      }
      if (!core::schemaIsCurrent(db)) {
        bench::fail(state, "the migration left the database without this version's stamp");
        return;
      }
    }
    bench::Spent replayed;
    try {
      bench::ReplayClient reference(referenceCopy.path(), db::configuredPageBuffers(referenceCopy.path()));
      reference.setWarmUp(false);
      replayed = reference.replay(log);
      reference.detach();
    } catch (const std::exception& e) {
      bench::fail(state, e.what());
      return;
    }
    mine += took;
    theirs += replayed;
    sent += static_cast<double>(log.steps.size());
    ++runs;
    state.SetIterationTime(took.wall);
  }
  bench::reportComparison(state, mine.wall, theirs.wall, runs);
  bench::reportCpuComparison(state, mine.cpu, theirs.cpu, runs);
  if (runs > 0) state.counters["steps"] = sent / runs;
  state.counters["invoices"] = invoices;
  state.counters["rows"] = 2 * linkedRows(invoices);
}
LUMENAR_BENCH(BM_MigrateAnOlderDatabase)->Arg(2000)->Arg(8000)->Arg(30000)->Iterations(1);

}  // namespace
