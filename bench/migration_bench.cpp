// An older database brought up to date at the start (core/data/migrations.h):
// 30,000 invoices (paper ones and one homologation NF-e) with 100,000 titles
// and sale lines linked to them by number, as a version before the lines'
// and titles' environments, the invoices' index by number and the record of
// the steps left them; also 2,000 and 8,000 invoices with their rows in
// the same proportion, which show how the time grows with the shop (the
// link step once compared every row with every invoice: seconds at 2,000,
// minutes at 8,000). The keyed shop is the same 30,000 invoices as NF-e: a
// key on every invoice and title, none with its environment yet, and 30,000
// numbers the state holds without their fate, whose files the workstation
// keeps for one NF-e alone (the homologation one): the steps look every key
// up among the kept files.
// Each run migrates a fresh copy of the older file, timed whole; the
// reference replays every statement it sent through the bare client on
// another fresh copy, both attachments as fresh (none prepares ahead). Prints both sides and their ratio (wall and processor
// time), the statements sent (steps) and the shop (invoices, rows, held
// keys). Run by hand:
//   build/bench/migration_bench
#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "bench/compare.h"
#include "bench/cpu_time.h"
#include "bench/replay.h"
#include "bench/replay_compare.h"
#include "bench/shop_scale.h"
#include "platform/db/page_cache.h"
#include "platform/db/statement_log.h"
#include "core/data/migrations.h"
#include "platform/base/paths.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "tests/support/test_db.h"

namespace {
using namespace lumenar;

// Titles and sale lines, each, for that many invoices.
int linkedRows(int invoices) { return invoices * 5 / 3; }

// The key of invoice i, as the shop's SQL writes it (lpad(i, 44, '3')).
std::string keyOf(int invoice) {
  const std::string n = std::to_string(invoice);
  return std::string(44 - n.size(), '3') + n;
}

// The older file of that many invoices, made once from the template: paper
// invoices, or NF-e with keys on invoices and titles and as many held keys.
const std::string& olderShop(int invoices, bool keyed) {
  static std::map<std::pair<int, bool>, std::unique_ptr<test::TestDatabase>> made;
  std::unique_ptr<test::TestDatabase>& file = made[{invoices, keyed}];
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
  const std::string key = keyed ? "lpad(cast(i as varchar(10)), 44, '3')" : "iif(i = 1, lpad('', 44, '2'), null)";
  const std::string titleKey = keyed ? "lpad(cast(mod(i, " + n + ") + 1 as varchar(10)), 44, '3')" : "null";
  db::execute(tr, "insert into notas (codigo, nota, empresa, tpamb, chave) select i, i, 1, " +
                      std::string(keyed ? "null" : "iif(i = 1, '2', null)") + ", " + key +
                      bench::numberRows(1, invoices));
  db::execute(tr, "insert into contarec (codigo, pedido, nota, empresa, codcli, valor, vencto, chavenfe) select i, i, "
                  "mod(i, " + n + ") + 1, 1, 1, 10, dateadd(mod(i, 365) day to date '2024-01-01'), " + titleKey +
                      bench::numberRows(1, linkedRows(invoices)));
  db::execute(tr, "insert into itenspedido (codigo, pedido, nota, empresa, produto, qtde, total, vd) select i, i, "
                  "mod(i, " + n + ") + 1, 1, 1, 1, 10, 'V'" + bench::numberRows(1, linkedRows(invoices)));
  if (keyed) {
    // Numbers skipped or sent elsewhere, recorded with words that name no fate.
    db::execute(tr, "insert into nfenumeros (empresa, serie, nnfini, nnffin, chave, motivo) select 1, '1', i, i, "
                    "lpad(cast(i as varchar(10)), 44, '4'), 'Quebra de sequência'" + bench::numberRows(1, invoices));
    std::ofstream(storedXmlFolder(1) / (keyOf(1) + "-nfe.xml"), std::ios::binary)
        << "<nfeProc><NFe><infNFe><ide><tpAmb>2</tpAmb></ide></infNFe></NFe></nfeProc>";
  }
  tr.commit();
  return file->path();
}

void migrate(benchmark::State& state, int invoices, bool keyed) {
  const std::string& older = olderShop(invoices, keyed);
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
  state.counters["held_keys"] = keyed ? invoices : 0;
}

void BM_MigrateAnOlderDatabase(benchmark::State& state) { migrate(state, static_cast<int>(state.range(0)), false); }
LUMENAR_BENCH(BM_MigrateAnOlderDatabase)->Arg(2000)->Arg(8000)->Arg(30000)->Iterations(1);

void BM_MigrateAKeyedShop(benchmark::State& state) { migrate(state, static_cast<int>(state.range(0)), true); }
LUMENAR_BENCH(BM_MigrateAKeyedShop)->Arg(30000)->Iterations(1);

}  // namespace
