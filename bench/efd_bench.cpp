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
#include "bench/efd_shop.h"
#include "bench/isql_compare.h"
#include "bench/program_side.h"
#include "bench/run_folder.h"
#include "bench/shop_report.h"
#include "bench/shop_scale.h"
#include "platform/db/statement.h"
#include "reports/fiscal_files/efd.h"
#include "reports/fiscal_files/record_file.h"

namespace {
using namespace lumenar;
namespace fiscal = reports::fiscal;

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
  explicit Shop(int products) : isql([products](db::Transaction& tr) { bench::fillEfdShop(tr, products); }) {
    bench::fillEfdShop(conexao.IB_TVKTAB, products);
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
      [&]() -> bench::Spent {
        script.clear();
        bench::Stopwatch watch;
        fiscal::saveRecords(bench::runFolder() / ("efd-" + std::to_string(state.range(0)) + "-month.txt"),
                            [&](fiscal::RecordFile& f) {
                              fiscal::writeEfd(tr, in, f);
                              lines = f.lines();
                            });
        return watch.stop();
      });
  state.counters["lines"] = lines;
  bench::reportShop(state, shop.conexao.IB_TVKTAB);
}

LUMENAR_BENCH(BM_EfdOfAMonth)->Arg(bench::kSmallShop)->Arg(bench::kLargeShop)->Iterations(1);

}  // namespace
