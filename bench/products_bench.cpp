// The products window over a shop of 50,000 products: pesqpro with a text
// contained anywhere, the list opened and every row fetched; and escopro
// adding an item to a document of 20 lines (the product loaded, the same
// product looked for, the statement, commit-retaining, the document's list
// reopened and its total summed). Each beside isql-fb running the same
// statements with their values as literals, in one script, on a copy of the
// shop, and their ratio (each within 1.5x). Run by hand:
//   build/bench/products_bench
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
#include "registrations/products/formproduto.h"
#include "registrations/products/item_entry.h"
#include "registrations/products/product_search.h"
#include "registrations/state.h"
#include "tests/support/test_db.h"

namespace {
using namespace lumenar;

constexpr int kProducts = 50000;
constexpr std::int64_t kDocument = 900;
constexpr const char* kText = "cinza";
constexpr const char* kItems = "select * from itensorca where itensorca.orcamento=:vporca";

// One shop, built once for every benchmark of the run.
struct Shop : bench::ProgramSide {
  registrations::RegistrationsState regs;
  db::Query items{conexao.IB_TVKTAB, "qitensorca"};
  std::unique_ptr<registrations::TFormproduto> window;
  std::string isql;

  Shop() {
    db::Transaction& tr = conexao.IB_TVKTAB;
    db::execute(tr, "insert into grupopro (codigo, nome, comissao) values (1, 'Geral', 1)");
    db::execute(tr, "insert into fornecedor (codigo, nome) values (1, 'Atacado Sul')");
    db::execute(tr,
                "insert into marca (codigo, nome) with recursive a(n) as (select 1 from rdb$database union all "
                "select n + 1 from a where n < 10) select n, 'Marca ' || n from a");
    // Five kinds and five finishes in turn: "CINZA" stands inside a fifth of the names.
    db::execute(tr,
                "insert into produtos (codigo, nome, marca, grupo, fornecedor, codbarra1, codbarra2, codbarra3, "
                "codfabrica, classificacaofiscal, obs2, valor1, custo, estoque, ctr2) with recursive a(n) as (select "
                "0 from rdb$database union all select n + 1 from a where n < 999) select i, decode(mod(i, 5), 0, "
                "'Parafuso', 1, 'Cimento', 2, 'Tubo', 3, 'Tinta', 'Areia') || ' ' || decode(mod(i / 5, 5), 0, "
                "'Sextavado', 1, 'Cinza', 2, 'Soldável', 3, 'Acrílica', 'Lavada') || ' ' || i, mod(i, 10) + 1, 1, "
                "1, lpad(i, 13, '0'), 'F' || i, 'R' || i, 'C' || i, '2523' || lpad(mod(i, 10000), 4, '0'), "
                "'uso geral', mod(i, 500) + 0.9, mod(i, 400) + 0.5, mod(i, 70), 'S' from (select x.n * 1000 + y.n "
                "+ 1 i from a x cross join a y where x.n < " +
                    std::to_string(kProducts / 1000) + ")");
    db::execute(tr, "insert into clientes (codigo, nome) values (1, 'Consumidor Final')");
    db::execute(tr, "insert into orcamento (codigo, codcli, tabela, vo, rcp, empresa) values (900, 1, 1, 'V', 'R', 1)");
    db::execute(tr,
                "insert into itensorca (codigo, orcamento, produto, qtde, unitario, total, vd, ree) with recursive "
                "a(n) as (select 1 from rdb$database union all select n + 1 from a where n < 20) select n, 900, n * "
                "7, 1, 10, 10, 'V', 'R' from a");
    db::execute(tr, "insert into configura (o001) values ('N')");
    tr.commitRetaining();
    db::selectValue(tr, "select gen_id(gen_itensorca_id, 1000) from rdb$database");
    isql = copyForIsql();

    conexao.orcamento.setSql("select * from orcamento where codigo=900");
    conexao.orcamento.open();
    session.registrations = &regs;
    session.sales.vendaVisible = [] { return true; };
    session.sales.reopenItems = [this] {
      items.close();
      items.setSql(kItems);
      items.paramByName("vporca").setAsInteger(kDocument);
      items.open();
      for (items.first(); !items.eof(); items.next()) {
      }
    };
    session.pendentes.currentCode = [] { return kDocument; };
    window = forms::newForm<registrations::TFormproduto>(session, regs);
  }
};

Shop& shop() {
  static Shop s;
  return s;
}

std::string searchScript() {
  registrations::ProductSearchInput in;
  in.text = kText;
  in.anywhere = true;
  in.onlyListed = true;  // the window's user has no O028
  const registrations::ProductSearch built = registrations::buildProductSearch(in);
  return bench::literalStatement(built.sql, built.params);
}

// What escopro sends for one item, as isql would.
std::string itemScript() {
  return "select * from produtos where produtos.codigo=4242;\n"
         "select * from itensorca where itensorca.produto=4242 and itensorca.orcamento=900 and itensorca.vd='V';\n"
         "insert into itensorca (produto,qtde,desconto,orcamento,unitario,ree,vd,rcp,total,cc,nat,apl,vencto,qts,"
         "empresa,dtentrega,comissao) values (4242,3,0,900,12.5,'R','V','R',37.5,null,null,null,'1899-01-01',1,1,"
         "current_date,1);\n"
         "commit retain;\n"
         "select * from itensorca where itensorca.orcamento=900;\n"
         "select sum(itensorca.total) totped from itensorca where itensorca.orcamento=900;\n";
}

// Takes the added lines out again, so the document stays at 20 lines.
constexpr const char* kTakeAddedOut = "delete from itensorca where orcamento=900 and codigo>1000";

void BM_PesqproContaining(benchmark::State& state) {
  Shop& s = shop();
  registrations::TFormproduto& w = *s.window;
  w.editpesquisa.setText(kText);
  w.ckdesc.setChecked(true);
  w.edpesqcod.clear();
  int rows = 0;
  bench::compareWithIsqlScript(state, searchScript(), 1, s.isql, [&] {
    bench::Stopwatch watch;
    w.pesqpro();
    rows = 0;
    for (w.qproduto.first(); !w.qproduto.eof(); w.qproduto.next()) ++rows;
    return watch.stop();
  });
  state.counters["rows"] = rows;
  bench::reportShop(state, s.conexao.IB_TVKTAB);
}
BENCHMARK(BM_PesqproContaining)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// One item a run, each side's added line taken out again untimed.
void BM_EscoproAddsAnItem(benchmark::State& state) {
  constexpr int kRuns = 5;
  Shop& s = shop();
  registrations::TFormproduto& w = *s.window;
  w.editpesquisa.clear();
  w.edpesqcod.setText("4242");
  w.pesqpro();
  registrations::ItemLine line;
  line.quantity = "3";
  line.edit3 = "12,5";
  std::string script;
  for (int i = 0; i < kRuns; ++i) script += itemScript();
  bench::compareWithIsqlScript(
      state, script + "rollback;\n", kRuns, s.isql,
      [&]() -> bench::Spent {
        if (const bench::IsqlRun out = bench::runIsql(std::string(kTakeAddedOut) + ";\ncommit;\n", s.isql);
            out.failed()) {
          bench::fail(state, out.failure);
          return bench::Spent::failure();
        }
        bench::Stopwatch watch(bench::Stopwatch::Paused);
        for (int i = 0; i < kRuns; ++i) {
          watch.resume();
          const bool wrote = w.escopro(line);
          watch.pause();
          if (!wrote) {
            bench::fail(state, "escopro wrote nothing");
            return bench::Spent::failure();
          }
        }
        const db::StatementLog::Untimed takeOut;
        db::execute(s.conexao.IB_TVKTAB, kTakeAddedOut);
        s.conexao.IB_TVKTAB.commitRetaining();
        return watch.stop() / kRuns;
      },
      kRuns);
  bench::reportShop(state, s.conexao.IB_TVKTAB);
}
BENCHMARK(BM_EscoproAddsAnItem)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
