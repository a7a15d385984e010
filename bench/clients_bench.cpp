// The client search over a shop of 50,000 clients: the clients window's
// pesqclie building, opening and fetching every row it lists, by a name prefix
// and by a text contained anywhere; and isql-fb running the same selects with
// their values as literals, for comparison (per search within 1.5x). Run by hand:
//   build/bench/clients_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "core/data/conexao.h"
#include "core/session.h"
#include "core/state.h"
#include "platform/base/ascii.h"
#include "platform/db/sql_text.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/scripted_dialogs.h"
#include "registrations/clients/client_search.h"
#include "registrations/clients/formcliente.h"
#include "registrations/state.h"
#include "tests/support/test_db.h"

namespace {
using namespace lumenar;

constexpr int kClients = 50000;

// One shop, built once for every benchmark of the run.
struct Shop {
  test::TestDatabase file;
  core::CoreState state;
  core::Tconexao conexao{state};
  forms::ScriptedDialogs dialogs;
  forms::Application app{dialogs};
  core::Session session{.app = app, .conexao = conexao, .state = state};
  registrations::RegistrationsState regs;
  std::unique_ptr<registrations::TFormcliente> window;

  Shop() {
    conexao.TVKTAB.setDatabaseName(file.path());
    conexao.TVKTAB.open();
    // Five first names and five surnames in turn: "MARIA" begins a fifth of
    // the names, "SILVA" stands inside a fifth.
    db::execute(conexao.IB_TVKTAB,
                "insert into clientes (codigo, nome, fantasia, endereco, cidade, estado, fone, cpf, rg, tabela, "
                "bloqueio) with recursive a(n) as (select 0 from rdb$database union all select n + 1 from a where "
                "n < 999) select i, decode(mod(i, 5), 0, 'Maria', 1, 'José', 2, 'Ana', 3, 'João', 'Paulo') || ' ' "
                "|| decode(mod(i / 5, 5), 0, 'Silva', 1, 'Souza', 2, 'Oliveira', 3, 'Pereira', 'Lima') || ' ' || i, "
                "'Loja ' || i, 'Rua ' || mod(i, 300) || ', ' || i, 'Campinas', 'SP', '(19) 3' || lpad(i, 7, '0'), "
                "lpad(i, 11, '0'), lpad(i, 9, '0'), 1, 'A' from (select x.n * 1000 + y.n + 1 i from a x cross join a "
                "y where x.n < " +
                    std::to_string(kClients / 1000) + ")");
    conexao.IB_TVKTAB.commitRetaining();
    window = forms::newForm<registrations::TFormcliente>(session, regs);
  }
};

Shop& shop() {
  static Shop s;
  return s;
}

void search(benchmark::State& state, const char* text, bool anywhere) {
  Shop& s = shop();
  registrations::TFormcliente& w = *s.window;
  w.editpesquisa.setText(text);
  w.chdesc.setChecked(anywhere);
  std::int64_t rows = 0;
  for (auto _ : state) {
    w.pesqclie();
    for (w.cliente.first(); !w.cliente.eof(); w.cliente.next()) ++rows;
  }
  state.counters["rows"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
}

void BM_PesqclieNamePrefix(benchmark::State& state) { search(state, "maria", false); }
void BM_PesqclieContaining(benchmark::State& state) { search(state, "silva", true); }
BENCHMARK(BM_PesqclieNamePrefix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PesqclieContaining)->Unit(benchmark::kMillisecond);

// The search's select with every parameter written in as a literal.
std::string literalSelect(const char* text, bool anywhere) {
  registrations::ClientSearchInput in;
  in.text = text;
  in.anywhere = anywhere;
  const registrations::ClientSearch built = registrations::buildClientSearch(in);
  const db::ParsedSql parsed = db::parseNamedParams(built.sql);
  std::string sql;
  std::size_t next = 0;
  for (const std::string& name : parsed.paramNames) {
    const std::size_t mark = parsed.sql.find('?', next);
    sql += parsed.sql.substr(next, mark - next);
    for (const auto& [param, value] : built.params)
      if (toUpperAscii(param) == name) sql += db::quote(db::toText(value));
    next = mark + 1;
  }
  return sql + parsed.sql.substr(next) + ";\n";
}

double isqlSeconds(const std::string& script) {
  const std::string file = (test::scratchDir() / "clients_bench.sql").string();
  std::ofstream(file) << script;
  const std::string command =
      "isql-fb -q -user SYSDBA -ch UTF8 -i " + file + " " + shop().file.path() + " >/dev/null 2>&1";
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return status == 0 ? took.count() : -1;
}

// isql's time per search: a script of kRepeats selects, less the same
// program run with one trivial select (start-up and attachment).
void isql(benchmark::State& state, const char* text, bool anywhere) {
  constexpr int kRepeats = 5;
  std::string script;
  for (int i = 0; i < kRepeats; ++i) script += literalSelect(text, anywhere);
  for (auto _ : state) {
    const double empty = isqlSeconds("select 1 from rdb$database;\n");
    const double searches = isqlSeconds(script);
    if (empty < 0 || searches < 0) {
      state.SkipWithError("isql-fb failed");
      return;
    }
    state.SetIterationTime((searches - empty) / kRepeats);
  }
}

void BM_IsqlNamePrefix(benchmark::State& state) { isql(state, "maria", false); }
void BM_IsqlContaining(benchmark::State& state) { isql(state, "silva", true); }
BENCHMARK(BM_IsqlNamePrefix)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IsqlContaining)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
