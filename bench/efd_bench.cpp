// The accountant's EFD file of one month (block 0, every invoice of the month
// with its items and analytical lines, block 9) in shops of two sizes,
// written to its file as the program writes it, against isql-fb running
// exactly the statements the program sent, their values written in (goal:
// within 1.5x, and the same ratio at both sizes: the file grows with the
// shop, not with its square). Run by hand:
//   build/bench/efd_bench
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "bench/compare.h"
#include "bench/isql_compare.h"
#include "bench/program_side.h"
#include "bench/shop_scale.h"
#include "platform/db/statement.h"
#include "reports/fiscal_files/efd.h"
#include "reports/fiscal_files/record_file.h"

namespace {
using namespace lumenar;
namespace fiscal = reports::fiscal;

// Every sale of the year 2024 invoiced: invoice n holds the lines of sale n
// (ten lines, two titles) and is dated on its first title's day.
void fillShop(db::Transaction& tr, int products) {
  for (const char* sql :
       {"insert into empresa (codigo, nome, cnpj, ie, estado, cidade, cep, endereco, numero, bairro, pis, cofins, "
        "nomecontador, cnpjcontador, crccontador, emailcontador) values (1, 'Casa', '12345678000195', '123456789', "
        "'SP', 'Campinas', '13020432', 'Rua Direita', '10', 'Centro', 1.65, 7.6, 'Contador', '28461539060', "
        "'1SP234567/O-8', 'c@contador.example')",
        "insert into condpagto (codigo, nome, receita, parcelas, dias1pagto, operacaofiscal) values (1, 'A vista', "
        "'S', 1, 0, '5102')",
        "insert into marca (codigo, nome) values (1, 'Marca')",
        "insert into grupopro (codigo, nome) values (1, 'Grupo')",
        "insert into grupoprosub (codigo, nome) values (1, 'Sub')",
        "insert into controle (codigo, nome) values (1, 'Normal')",
        "insert into cancelamotivo (codigo, tipo, nome, obs) values (1, 'Cid', 'Campinas', '3509502')",
        "insert into cancelamotivo (codigo, tipo, nome, obs) values (2, 'Est', 'SP', '35')",
        "insert into cancelamotivo (codigo, tipo, nome, obs) values (3, 'Pai', 'Brasil', '1058')",
        "insert into cancelamotivo (codigo, tipo, nome) values (4, 'Uni', 'UN')",
        "insert into cancelamotivo (codigo, tipo, nome) values (5, 'Stp', '01 - Operação tributável')",
        "insert into cancelamotivo (codigo, tipo, nome) values (6, 'Stc', '01 - Operação tributável')"})
    db::execute(tr, sql);
  bench::fillShop(tr, products);
  const bench::ShopSize size = bench::shopSize(products);
  db::execute(tr, "update produtos set codstpis=5, codstcofins=6, classificacaofiscal='7318.15.00'");
  db::execute(tr, "update clientes set logra='R', endereco='Direita', numero='1', bairro='Centro'");
  db::execute(tr,
              "update itenspedido set nota=pedido, tributo='000', total2=total, icms=18, icmsb=total, "
              "icmsv=total * 0.18, pisb=total, cofinsb=total");
  db::execute(tr,
              "insert into notas (codigo, nota, empresa, condpagto, emissao, saida, estado, serie, saientr, cliente, "
              "valornota, totalpro, cfop) with recursive a(n) as (select 0 from rdb$database union all select n + 1 "
              "from a where n < 999), t(n) as (select x.n * 1000 + y.n from a x cross join a y where x.n * 1000 + "
              "y.n < " +
                  std::to_string(size.titles / 2) +
                  ") select n + 1, 100 + n, 1, 1, dateadd(mod(2 * n + 1, 366) day to date '2024-01-01'), "
                  "dateadd(mod(2 * n + 1, 366) day to date '2024-01-01'), 'SP', '1', 'S', mod(n, " +
                  std::to_string(size.clients) + ") + 1, 100, 100, '5.102' from t");
  // Each invoice states the totals of its lines, as its computation does.
  db::execute(tr,
              "update notas n set valornota=coalesce((select sum(total2) from itenspedido i where i.nota=n.nota), 0), "
              "totalpro=coalesce((select sum(total2) from itenspedido i where i.nota=n.nota), 0), "
              "base=coalesce((select sum(icmsb) from itenspedido i where i.nota=n.nota), 0), "
              "icms=coalesce((select sum(icmsv) from itenspedido i where i.nota=n.nota), 0)");
  tr.commit();
}

// January 2024.
fiscal::EfdInput period() {
  fiscal::EfdInput in;
  in.company = 1;
  in.from = makeDate(2024, 1, 1);
  in.to = makeDate(2024, 1, 31);
  in.today = makeDate(2025, 2, 10);
  return in;
}

// The program's database and isql-fb's copy of one shop size, filled once.
struct Shop : bench::ProgramSide {
  bench::IsqlCopy isql;
  explicit Shop(int products) : isql([products](db::Transaction& tr) { fillShop(tr, products); }) {
    fillShop(conexao.IB_TVKTAB, products);
  }
  static Shop& of(int products) {
    static std::map<int, std::unique_ptr<Shop>> shops;
    auto& shop = shops[products];
    if (!shop) shop = std::make_unique<Shop>(products);
    return *shop;
  }
};

void BM_EfdOfAMonth(benchmark::State& state) {
  Shop& shop = Shop::of(static_cast<int>(state.range(0)));
  db::Transaction& tr = shop.conexao.IB_TVKTAB;
  // The statements of one file, each with its values written in.
  std::string script;
  fiscal::EfdInput in = period();
  in.statements = [&script](std::string_view sql, const db::NamedValues& params) {
    db::NamedValues literal = params;
    for (auto& [name, value] : literal)
      if (const Date* d = std::get_if<Date>(&value)) value = toIso(*d);
    script += bench::literalStatement(sql, literal);
  };
  int lines = 0;
  bench::compareWithIsqlScripts(
      state, [&script] { return script; }, 1, shop.isql.file.path(),
      [&]() -> double {
        script.clear();
        const bench::Clock::time_point start = bench::Clock::now();
        fiscal::saveRecords("/tmp/lumenar-efd-" + std::to_string(state.range(0)) + "-month.txt",
                            [&](fiscal::RecordFile& f) {
                              fiscal::writeEfd(tr, in, f);
                              lines = f.lines();
                            });
        return bench::seconds(bench::Clock::now() - start);
      });
  state.counters["lines"] = lines;
}

LUMENAR_BENCH(BM_EfdOfAMonth)->Arg(bench::kSmallShop)->Arg(bench::kLargeShop)->Iterations(1);

}  // namespace
