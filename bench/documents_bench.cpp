// The documents desk in a shop of 50,000 products (2,000 clients, 20,000
// receivables): pesqdoc by a name and a period, opening and fetching every
// row it lists. isql-fb runs the same statement with its values as literals,
// for comparison. Run by hand:
//   build/bench/documents_bench
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/compare.h"
#include "bench/isql_compare.h"
#include "bench/program_side.h"
#include "bench/shop_report.h"
#include "bench/shop_scale.h"
#include "core/data/conexao.h"
#include "core/session.h"
#include "core/state.h"
#include "invoices/doc_search.h"
#include "invoices/formdoc.h"
#include "invoices/state.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "tests/support/test_db.h"

namespace {
using namespace lumenar;

void fill(db::Transaction& tr) {
  db::execute(tr, "insert into vendedor (cod, nome) values (1, 'Vendedor')");
  db::execute(tr, "insert into condpagto (codigo, nome, receita) values (1, '30 dias', 'S')");
  for (const char* sql : {"insert into marca (codigo, nome) values (1, 'Marca')",
                          "insert into grupopro (codigo, nome) values (1, 'Grupo')",
                          "insert into grupoprosub (codigo, nome) values (1, 'Sub')",
                          "insert into controle (codigo, nome) values (1, 'Normal')"})
    db::execute(tr, sql);
  bench::fillShop(tr, bench::kLargeShop);
}

struct Shop : bench::ProgramSide {
  invoices::InvoicesState invoices;
  std::unique_ptr<invoices::TFormdoc> desk;
  test::TestDatabase referenceFile;

  Shop() {
    fill(conexao.IB_TVKTAB);
    db::Database reference("referencia");
    reference.setDatabaseName(referenceFile.path());
    reference.open();
    fill(reference.defaultTransaction());
    reference.close();
    state.vterminal = "07-Caixa";
    desk = forms::newForm<invoices::TFormdoc>(session, invoices);
    desk->editpesquisa.setText("silva");
    desk->defper.setChecked(true);
    desk->opvencto.setChecked(true);
    desk->dperi.setDate(makeDate(2024, 3, 1));
    desk->dperf.setDate(makeDate(2024, 10, 31));
  }
};

void BM_PesqdocNameAndPeriod(benchmark::State& state) {
  static Shop s;
  invoices::TFormdoc& d = *s.desk;
  invoices::DocSearchInput in;
  in.editpesquisa = d.editpesquisa.text();
  in.period = true;
  in.periodDate = invoices::DocPeriod::Vencimento;
  in.from = d.dperi.date();
  in.to = d.dperf.date();
  in.today = today();
  invoices::DocSearch built = invoices::buildDocSearch(in);
  // isql reads a date literal as ISO.
  for (auto& [name, value] : built.params)
    if (const Date* day = std::get_if<Date>(&value)) value = toIso(*day);
  const std::string script = bench::literalStatement(built.sql, built.params);
  std::int64_t rows = 0;
  bench::compareWithIsqlScript(state, script, 1, s.referenceFile.path(), [&] {
    bench::Stopwatch watch;
    d.pesqdoc();
    rows = 0;
    for (d.qcontarec.first(); !d.qcontarec.eof(); d.qcontarec.next()) ++rows;
    return watch.stop();
  });
  state.counters["rows"] = static_cast<double>(rows);
  bench::reportShop(state, s.conexao.IB_TVKTAB);
}

}  // namespace

BENCHMARK(BM_PesqdocNameAndPeriod)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
