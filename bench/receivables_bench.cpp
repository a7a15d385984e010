// The receivables window in shops of 1,000 and 50,000 products (400 and
// 20,000 titles, 2,000 and 100,000 sale lines): pesqcta by a name and a
// period, opening and fetching every row it lists (2,682 titles in the large
// shop), and "select all listed" (BitBtn1Click) over that list, which marks
// the titles and the lines of their sales. isql-fb runs the same statements
// with their values as literals, for comparison. Run by hand:
//   build/bench/receivables_bench
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "bench/compare.h"
#include "bench/isql_compare.h"
#include "bench/program_side.h"
#include "bench/shop_report.h"
#include "bench/shop_scale.h"
#include "core/data/conexao.h"
#include "core/session.h"
#include "core/state.h"
#include "finance/receivables/formctarec.h"
#include "finance/receivables/receivables_search.h"
#include "finance/state.h"
#include "platform/db/database.h"
#include "platform/db/key_list.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/scripted_dialogs.h"
#include "tests/support/test_db.h"

namespace {
using namespace lumenar;

constexpr int kTerminal = 7;  // "07-Caixa"

void fill(db::Transaction& tr, int products) {
  db::execute(tr, "insert into vendedor (cod, nome) values (1, 'Vendedor')");
  db::execute(tr, "insert into condpagto (codigo, nome, receita) values (1, '30 dias', 'S')");
  for (const char* sql : {"insert into marca (codigo, nome) values (1, 'Marca')",
                          "insert into grupopro (codigo, nome) values (1, 'Grupo')",
                          "insert into grupoprosub (codigo, nome) values (1, 'Sub')",
                          "insert into controle (codigo, nome) values (1, 'Normal')"})
    db::execute(tr, sql);
  bench::fillShop(tr, products);
}

// One shop per size, built once for every benchmark of the run.
struct Shop : bench::ProgramSide {
  finance::FinanceState finance;
  std::unique_ptr<finance::TFormctarec> window;

  // A copy of the same rows for isql-fb, so its writes never meet this
  // process's transaction.
  test::TestDatabase referenceFile;

  explicit Shop(int products) {
    fill(conexao.IB_TVKTAB, products);
    db::Database reference("referencia");
    reference.setDatabaseName(referenceFile.path());
    reference.open();
    fill(reference.defaultTransaction(), products);
    reference.close();
    state.loginCompanyCode = 1;
    state.vterminal = "07-Caixa";
    window = forms::newForm<finance::TFormctarec>(session, finance);
    window->editpesquisa.setText("silva");
    window->oppercta.setChecked(true);
    window->PeriodoI.setDate(makeDate(2024, 3, 1));
    window->PeriodoF.setDate(makeDate(2024, 10, 31));
  }

};

Shop& shop(int products) {
  static std::map<int, std::unique_ptr<Shop>> shops;
  std::unique_ptr<Shop>& s = shops[products];
  if (!s) s = std::make_unique<Shop>(products);
  return *s;
}

finance::ReceivablesSearch listSearch(finance::TFormctarec& w) {
  finance::ReceivablesSearchInput in;
  in.text = w.editpesquisa.text();
  in.period = true;
  in.from = w.PeriodoI.date();
  in.to = w.PeriodoF.date();
  in.onlyCompany = 1;
  finance::ReceivablesSearch built = finance::buildReceivablesSearch(in);
  // isql reads a date literal as ISO; the Brazilian text would be month first.
  for (auto& [name, value] : built.params)
    if (const Date* d = std::get_if<Date>(&value)) value = toIso(*d);
  return built;
}

// Our time for one run of ours() against its statements replayed (ref_us),
// and isql-fb's for one run of the script beside it (the script repeated, so
// a quick one still outweighs isql's start-up).
template <class Ours>
void compareWithIsql(benchmark::State& state, Shop& s, const std::string& script, Ours&& ours) {
  constexpr int kRepeats = 5;
  std::string repeated;
  for (int i = 0; i < kRepeats; ++i) repeated += script;
  bench::compareWithIsqlScript(state, repeated, kRepeats, s.referenceFile.path(), std::forward<Ours>(ours));
}

void BM_PesqctaNameAndPeriod(benchmark::State& state) {
  Shop& s = shop(static_cast<int>(state.range(0)));
  finance::TFormctarec& w = *s.window;
  const finance::ReceivablesSearch built = listSearch(w);
  std::int64_t rows = 0;
  compareWithIsql(state, s, bench::literalStatement(built.sql, built.params), [&] {
    bench::Stopwatch watch;
    w.pesqcta();
    rows = 0;
    for (w.qrecebe.first(); !w.qrecebe.eof(); w.qrecebe.next()) ++rows;
    return watch.stop();
  });
  state.counters["rows"] = static_cast<double>(rows);
  bench::reportShop(state, s.conexao.IB_TVKTAB);
}

// The statements "select all listed" sends, with the codes and the sales
// written in: the titles' marks read, then titles and sale lines marked;
// rolled back, so every run starts from an unmarked list.
std::string selectAllScript(const std::vector<std::int64_t>& titles, const std::vector<std::int64_t>& sales) {
  const auto inList = [](const std::vector<std::int64_t>& keys, std::size_t first) {
    std::string list = "(";
    for (std::size_t i = first; i < keys.size() && i < first + db::kKeysPerStatement; ++i)
      list += (i > first ? "," : "") + std::to_string(keys[i]);
    return list + ")";
  };
  std::string s;
  for (std::size_t first = 0; first < titles.size(); first += db::kKeysPerStatement) {
    s += "select codigo, selecionai, coalesce(pedido, 0) pedido from contarec where codigo in " + inList(titles, first) +
         ";\n";
    s += "update contarec set selecionai=" + std::to_string(kTerminal) + " where codigo in " + inList(titles, first) +
         ";\n";
  }
  for (std::size_t first = 0; first < sales.size(); first += db::kKeysPerStatement)
    s += "update itenspedido set itenspedido.selecionai=" + std::to_string(kTerminal) +
         " where itenspedido.pedido in " + inList(sales, first) + ";\n";
  return s + "rollback;\n";
}

void BM_SelectAllListed(benchmark::State& state) {
  Shop& s = shop(static_cast<int>(state.range(0)));
  finance::TFormctarec& w = *s.window;
  db::Transaction& tr = s.conexao.IB_TVKTAB;
  w.pesqcta();
  std::vector<std::int64_t> titles;
  std::set<std::int64_t> sales;
  for (w.qrecebe.first(); !w.qrecebe.eof(); w.qrecebe.next()) {
    titles.push_back(w.qrecebe.fieldByName("CODIGO").asInt64());
    sales.insert(w.qrecebe.fieldByName("PEDIDO").asInt64());
  }
  const std::string script = selectAllScript(titles, {sales.begin(), sales.end()});
  compareWithIsql(state, s, script, [&] {
    s.dialogs.expectQuestion("Deseja realmente selecionar todos os documentos listados ?", forms::DialogResult::Yes);
    bench::Stopwatch watch;
    w.BitBtn1Click();
    const bench::Spent took = watch.stop();
    const db::StatementLog::Untimed putBack;
    const db::NamedValues mark{{"t", std::int64_t{kTerminal}}};
    db::execute(tr, "update contarec set selecionai=null where selecionai=:t", mark);
    db::execute(tr, "update itenspedido set selecionai=null where selecionai=:t", mark);
    tr.commitRetaining();
    return took;
  });
  state.counters["listed"] = static_cast<double>(titles.size());
  bench::reportShop(state, s.conexao.IB_TVKTAB);
}

}  // namespace

BENCHMARK(BM_PesqctaNameAndPeriod)
    ->Arg(bench::kSmallShop)
    ->Arg(bench::kLargeShop)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAllListed)
    ->Arg(bench::kSmallShop)
    ->Arg(bench::kLargeShop)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
