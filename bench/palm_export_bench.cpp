// The PalmTop export over a shop of 20,000 clients and 50,000 products: the
// four files written from their selects, against isql-fb running the same
// selects (within 2x). Run by hand:
//   build/bench/palm_export_bench
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/compare.h"
#include "bench/isql_compare.h"
#include "bench/program_side.h"
#include "bench/run_folder.h"
#include "bench/shop_report.h"
#include "platform/db/statement.h"
#include "sales/locacao/palm_export.h"

namespace {
using namespace lumenar;

constexpr int kClients = 20000;
constexpr int kProducts = 50000;

void fillShop(db::Transaction& tr) {
  const std::string numbers =
      "with recursive a(n) as (select 0 from rdb$database union all select n + 1 from a where n < 999) ";
  db::execute(tr, "insert into grupopro (codigo, nome) values (1, 'Ferragens')");
  db::execute(tr, "insert into condpagto (codigo, nome, receita, oppag07, juros) values (1, 'A vista', 'S', 'S', 0)");
  db::execute(tr, "insert into clientes (codigo, nome, fantasia, logra, endereco, numero, cidade, estado, fone, cpf, "
                  "credito, vendedor, cadastro) " + numbers +
                      "select i, 'Cliente ' || i, 'Loja ' || i, 'R', 'Rua ' || mod(i, 300), i, 'Campinas', 'SP', "
                      "'(19) 3' || lpad(i, 7, '0'), lpad(i, 11, '0'), 1500, mod(i, 10), '2020-01-01' from (select "
                      "x.n * 1000 + y.n + 1 i from a x cross join a y where x.n < " +
                      std::to_string(kClients / 1000) + ")");
  db::execute(tr, "insert into produtos (codigo, nome, unidade, qtembala, estoque, valor1, comissao1, grupo) " +
                      numbers +
                      "select i, 'Produto ' || i, 'UN', 1, mod(i, 50), 10.5, 2, 1 from (select x.n * 1000 + y.n + 1 "
                      "i from a x cross join a y where x.n < " +
                      std::to_string(kProducts / 1000) + ")");
  db::execute(tr, "insert into contarec (codigo, pedido, codcli, valor, condpagto, vencto) " + numbers +
                      "select n + 1, n + 1, n + 1, 10, 1, '2026-01-01' from a");
}

struct Shop : bench::ProgramSide {
  bench::IsqlCopy isql{fillShop};

  Shop() {
    fillShop(conexao.IB_TVKTAB);
    conexao.IB_TVKTAB.commitRetaining();
  }
};

Shop& shop() {
  static Shop s;
  return s;
}

// The four files written by this process, against isql-fb running their
// selects once on its copy.
void BM_PalmExportAgainstIsql(benchmark::State& state) {
  const std::string script =
      "select c.* from clientes c where coalesce(c.nome,'')<>'' and coalesce(c.bloqueio,'')<>'I' order by c.nome;\n"
      "select r.pedido, r.vencto, r.codcli, r.valor, p.nome from contarec r join condpagto p on "
      "r.condpagto=p.codigo where (r.baixa is null or r.baixa<='1900-01-01') and p.receita='S' and "
      "coalesce(r.valor,0)<>0 order by r.codcli;\n"
      "select p.*, g.nome from produtos p join grupopro g on p.grupo=g.codigo where coalesce(p.nome,'')<>'' and "
      "coalesce(p.ctr10,'')<>'N' order by p.codigo;\n"
      "select * from condpagto where oppag07='S' order by codigo;\n";
  Shop& s = shop();
  std::size_t bytes = 0;
  bench::compareWithIsqlScript(state, script, 1, s.isql.file.path(), [&]() -> bench::Spent {
    bench::Stopwatch watch;
    sales::exchange::writePalmFiles(s.conexao.IB_TVKTAB, bench::runFolder(), {}, nullptr);
    bytes = 0;
    for (const char* name : {"cadcli.txt", "caddup.txt", "cadpro.txt", "cadtpg.txt"})
      bytes += std::filesystem::file_size(bench::runFolder() / name);
    return watch.stop();
  });
  state.counters["bytes"] = static_cast<double>(bytes);
  bench::reportShop(state, s.conexao.IB_TVKTAB);
}
BENCHMARK(BM_PalmExportAgainstIsql)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
