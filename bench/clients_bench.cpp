// The client search over a shop of 50,000 clients: the clients window's
// pesqclie building, opening and fetching every row it lists, by a name prefix
// and by a text contained anywhere; each beside isql-fb running the same
// select with its values as literals on a copy of the shop, and their ratio
// (per search within 1.5x). Run by hand:
//   build/bench/clients_bench
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/isql_compare.h"
#include "bench/program_side.h"
#include "bench/shop_report.h"
#include "core/data/conexao.h"
#include "core/session.h"
#include "core/state.h"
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
struct Shop : bench::ProgramSide {
  registrations::RegistrationsState regs;
  std::unique_ptr<registrations::TFormcliente> window;
  std::string isql;

  Shop() {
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
    isql = copyForIsql();
    window = forms::newForm<registrations::TFormcliente>(session, regs);
  }
};

Shop& shop() {
  static Shop s;
  return s;
}

// The search's select with every parameter written in as a literal.
std::string literalSelect(const char* text, bool anywhere) {
  registrations::ClientSearchInput in;
  in.text = text;
  in.anywhere = anywhere;
  const registrations::ClientSearch built = registrations::buildClientSearch(in);
  return bench::literalStatement(built.sql, built.params);
}

void search(benchmark::State& state, const char* text, bool anywhere) {
  Shop& s = shop();
  registrations::TFormcliente& w = *s.window;
  w.editpesquisa.setText(text);
  w.chdesc.setChecked(anywhere);
  int rows = 0;
  bench::compareWithIsqlScript(state, literalSelect(text, anywhere), 1, s.isql, [&]() -> bench::Spent {
    bench::Stopwatch watch;
    w.pesqclie();
    rows = 0;
    for (w.cliente.first(); !w.cliente.eof(); w.cliente.next()) ++rows;
    return watch.stop();
  });
  state.counters["rows"] = rows;
  bench::reportShop(state, s.conexao.IB_TVKTAB);
}

void BM_PesqclieNamePrefix(benchmark::State& state) { search(state, "maria", false); }
void BM_PesqclieContaining(benchmark::State& state) { search(state, "silva", true); }
BENCHMARK(BM_PesqclieNamePrefix)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PesqclieContaining)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
