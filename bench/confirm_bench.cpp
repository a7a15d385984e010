// Confirming a sale of 50 lines in 3 instalments through the sales window's
// vimppedvda (its two questions answered Yes, no print), each on a new quote
// made and totalled beforehand, untimed (and mirrored on the reference's
// copy of the program's file); against the statements the confirmation
// sent, replayed by a bare client on that copy (ref_us), and beside it
// isql-fb running a hand-written script of a sale, 20 sales per script
// (isql_us), on another copy. And the
// window's stock recount of the quote's 50 products ("Estoque",
// btestoqueClick) against its statements replayed, isql-fb beside. Each in shops of 1,000 and 50,000 products (with
// their clients, titles and sale lines). Reports the time per operation of both and their ratio. Run by hand:
//   build/bench/confirm_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/compare.h"
#include "bench/cpu_time.h"
#include "bench/isql_compare.h"
#include "bench/program_side.h"
#include "bench/shop_report.h"
#include "bench/shop_scale.h"
#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/funcoes/stock_balance_preview.h"
#include "core/login/formlogin.h"
#include "core/session.h"
#include "core/state.h"
#include "platform/db/database.h"
#include "platform/db/key_list.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/scripted_dialogs.h"
#include "sales/state.h"
#include "sales/venda/formvenda.h"
#include "tests/support/test_db.h"

namespace {
using namespace lumenar;

constexpr int kLines = 50;
constexpr int kSalesPerScript = 20;

// The shop both sides sell in: one seller with every table, a client, a
// 3-instalment condition and 50 products with stock, and the rest of a shop
// of that many products.
void fillShop(db::Transaction& tr, int products) {
  for (const char* sql :
       {"insert into configura (o001, o054) values ('N', '1')",
        "insert into empresa (codigo, nome, descmaximo) values (1, 'Casa', 10)",
        "insert into vendedor (cod, nome, comissao, o041, o011, o012, o013, o014, o015, o016, o018) values (1, 'Ana', "
        "3, 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S')",
        "insert into clientes (codigo, nome, tabela, bloqueio) values (2, 'Cliente', 1, 'A')",
        "insert into banco (codigo, nome) values (1, 'Banco')",
        "insert into carteira (codigo, nome, banco, opcao1) values (1, 'Carteira', 1, 'S')",
        "insert into condpagto (codigo, nome, parcelas, intervalo, dias1pagto, ppv, banco, carteira, bloqueado) "
        "values (21, '3 vezes', 3, 30, 30, 'N', 1, 1, 'N')",
        "insert into marca (codigo, nome) values (1, 'Marca')",
        "insert into grupopro (codigo, nome) values (1, 'Grupo')",
        "insert into grupoprosub (codigo, nome) values (1, 'Sub')",
        "insert into controle (codigo, nome) values (1, 'Normal')",
        "insert into produtos (codigo, nome, marca, grupo, subgrupo, controle, unidade, custo, vlcompra, valor1, "
        "estoque, icmsnf, tributo) with recursive a(n) as (select 1 from rdb$database union all select n + 1 from a "
        "where n < 50) select n, 'Produto ' || n, 1, 1, 1, 1, 'UN', 6, 5, 10, 1000000, 18, '000' from a"})
    db::execute(tr, sql);
  bench::fillShop(tr, products, kLines + 1, 3);
}

void newQuote(db::Transaction& tr, std::int64_t code) {
  db::execute(tr,
              "insert into orcamento (codigo, tipo, vo, rcp, vendedor, codcli, codpagto, tabela, dtorca, tipopr, "
              "desconto, total, totalliq, empresa, comissao, obs, banco, vc01, vc02, vc03, vl01, vl02, vl03) values "
              "(:c, 'P', 'V', 'C', 1, 2, 21, 1, current_date, 'P', 0, 500, 500, 1, 3, '', 1, current_date + 30, "
              "current_date + 60, current_date + 90, 166.68, 166.66, 166.66)",
              {{"c", code}});
  db::execute(tr,
              "insert into itensorca (orcamento, produto, qtde, unitario, unitario2, desconto, total, ree, vd, "
              "empresa) select :c, codigo, 1, 10, 10, 0, 10, 'R', 'V', 1 from produtos where codigo <= :n",
              {{"c", code}, {"n", kLines}});
  tr.commitRetaining();
}

// The sales window in a session of its own. The shop is copied for the
// references once filled, before the program logs in: the login and the
// window's opening are sent again on the copies (open(), mirrored), so every
// side works from the program's own file.
struct Ours : bench::ProgramSide {
  sales::SalesState sales;
  sales::TFormvenda* venda = nullptr;
  std::int64_t next = 1000;
  std::string isql;  // isql-fb's copy of the shop as filled

  explicit Ours(int products) {
    fillShop(conexao.IB_TVKTAB, products);
    conexao.IB_TVKTAB.commitRetaining();
    isql = copyForIsql();
  }

  void open() {
    state.vterminal = "01-Vendas";
    logIn(1);
    venda = &app.createForm<sales::TFormvenda>(session, sales);
    conexao.empresa.open();
    dialogs.setAcceptUnscriptedMessages(true);  // "printing is not available yet"
  }

  // A new quote opened in the window and totalled, as the user leaves it
  // before F6, and the two questions F6 asks answered.
  void prepare() {
    openQuote();
    dialogs.expectQuestion("Confirma Venda ?", forms::DialogResult::Yes)
        .expectQuestion("Definiu o estoque ?", forms::DialogResult::Yes);
  }

  void openQuote() {
    db::Transaction& tr = conexao.IB_TVKTAB;
    const std::int64_t code = next++;
    newQuote(tr, code);
    db::DataSet& doc = conexao.orcamento;
    doc.close();
    doc.setSql("select * from orcamento where codigo=:vcod");
    doc.paramByName("vcod").setAsInteger(code);
    doc.open();
    doc.edit();
    venda->show();
    venda->vtotvda();
    tr.commitRetaining();
  }
};

// The statements of one confirmation with their values written in.
std::string saleScript(std::int64_t quote, std::int64_t number) {
  const std::string q = std::to_string(quote), n = std::to_string(number);
  std::string s =
      "select codigo,parcelas,intervalo,dias1pagto,ppv,diasem,oppag01,juros,destacajuros,oppag09,nome,banco,carteira,"
      "bloqueado,valormaximo from condpagto where codigo=21;\n"
      "select nome, o019, o038, o044 from vendedor where cod=1;\n"
      "select coalesce(descmaximo, 0) from empresa where codigo=1;\n"
      "select sum(iif(vd='V' or vd='O', unitario*qtde, 0)) vendas, sum(iif(vd='O', unitario*qtde, 0)) orcamentos, "
      "sum(iif(qt1=1, unitario*qtde, 0)) margem, sum(iif(qt1=2, unitario*qtde, 0)) estoque, sum(iif(qt1=3, "
      "unitario*qtde, 0)) fracao, sum(iif(vd='D', qtde, 0)) devolve, sum(iif(vd='T', qtde, 0)) troca, sum(iif(vd='B', "
      "qtde, 0)) brinde from itensorca where orcamento=" +
      q +
      ";\n"
      "select vd, unitario, unitario2 from itensorca where orcamento=" +
      q +
      ";\n"
      "select * from clientes where codigo=2;\n"
      "savepoint LUMENAR_UNIT_1;\n"
      "select * from orcamento where codigo=" +
      q +
      " with lock;\n"
      "select itensorca.codigo, itensorca.produto, itensorca.qtde, itensorca.unitario, itensorca.desconto, "
      "itensorca.total, itensorca.comissao, itensorca.qt1, itensorca.qt2, itensorca.qts, itensorca.retira, "
      "itensorca.vd, itensorca.ree, itensorca.deposito, itensorca.serie, itensorca.lote, itensorca.obs, "
      "itensorca.empresa, itensorca.dtentrega, itensorca.cc, itensorca.nat, itensorca.apl, itensorca.indicacao, "
      "produtos.custo, produtos.vlcompra, produtos.icmsnf, produtos.ipi, produtos.tributo, produtos.valor1, "
      "produtos.valor2, produtos.valor3, produtos.valor4, produtos.valor5, produtos.valor6, produtos.comissao1, "
      "produtos.comissao2, produtos.comissao3, produtos.comissao4, produtos.comissao5, produtos.comissao6, "
      "grupopro.comissao comgpo from itensorca left join produtos on produtos.codigo=itensorca.produto left join "
      "grupopro on grupopro.codigo=produtos.grupo where itensorca.orcamento=" +
      q +
      " and itensorca.vd<>'S' order by itensorca.codigo;\n"
      "select first 1 o014, o034, o060, o074 from configura;\n"
      "select codigo, nome, parcelas, movestoque, grupo, conta, subconta, banco, carteira, banco2, carteira2, banco3, "
      "carteira3, banco4, carteira4, banco5, carteira5 from condpagto where codigo=21;\n"
      "select prope from vendedor where cod=1;\n"
      "insert into seqvenda (venda) values (1) returning codigo;\n";
  for (int p = 1; p <= kLines; ++p)
    s += "insert into itenspedido (qtde, unitario, desconto, total, codcli, pedido, datavenda, comissao, tributo, "
         "status, produto, vendedor, vd, orcamento, custo, ree, icms, ipi, entregador, comissaostatus, empresa, q1, "
         "q2, qs, codpagto, custototal, devolucao, deposito, serie, lote, carga, obs, atualiza, hora, usuario, "
         "dtentrega, cc, nat, apl, indicacao, itemvlcompra) values (1, 10, 0, 10, 2, " +
         n + ", current_date, 3, '000', 1, " + std::to_string(p) + ", 1, 'V', " + q +
         ", 6, 'R', 18, 0, null, 'P', 1, 0, 66.667, 0, 21, 6, 0, '', '', '', '', '', "
         "current_date, current_time, 'Ana', current_date, null, null, null, null, 5);\n";
  for (int p = 1; p <= kLines; ++p)
    s += "update produtos set dtvenda=current_date, vlvenda=10, qtvendido=1, estoque=coalesce(estoque, 0) + -1 "
         "where produtos.codigo=" +
         std::to_string(p) + ";\n";
  for (int i = 1; i <= 3; ++i)
    s += "insert into contarec (codcli, pedido, orcamento, parcela, vencto, valor, emissao, desconto, tipodesc, "
         "vlfrete, tabela, comissao, quitacomissao, confirmaentrega, pedinterno, compra, custo, pastaimagem, "
         "grupocta, ctagrupo, subctagpo, bancocart, cartbanco, vendedor, entrega, carga, obs, obsimp, empresa, "
         "condpagto, baixa, codcaixa) values (2, " +
         n + ", " + q + ", '0" + std::to_string(i) + "/03', current_date + " + std::to_string(30 * i) +
         ", 166.66, current_date, 0, 'R', 0, 1, 3, 'P', 'S', '01-Vendas', 83.33, 100, '', 0, 0, 0, 1, 1, 1, 0, '', "
         "'', ' Imp 12/12/2026 10:00:00 01-Vendas Ana', 1, 21, null, null) returning codigo;\n";
  s += "delete from itensorca where itensorca.orcamento=" + q +
       " and itensorca.VD<>'S';\n"
       "select count(*) from itensorca where itensorca.orcamento=" +
       q +
       " and itensorca.VD='S';\n"
       "delete from orcamento where codigo=" +
       q +
       ";\n"
       "commit retain;\ncommit retain;\n";
  return s;
}

// isql-fb's scripts on its copy of the program's shop, with the quotes
// each one sells made first through an attachment of its own (detached
// before isql-fb runs: the engine keeps a file it has open to itself).
struct IsqlSales {
  std::string file;
  std::int64_t next = 500000;  // clear of the program's quotes, mirrored into the same file

  std::string script() {
    db::Database database("referencia");
    database.setDatabaseName(file);
    database.open();
    std::string text;
    for (int i = 0; i < kSalesPerScript; ++i) {
      const std::int64_t code = next++;
      newQuote(database.defaultTransaction(), code);
      text += saleScript(code, 100000 + code);  // sale numbers past 600000
    }
    database.close();
    return text;
  }
};

// The replay's own copy of the shop as filled (isql-fb keeps the other), and
// both brought to the program's state once its window is open; false once
// the benchmark has stopped.
bool openOnEverySide(benchmark::State& state, Ours& ours, bench::ReplayReference& replay) {
  return replay.mirror(state, [&] { ours.open(); }) && bench::replayOn(state, ours.isql, replay.log());
}

void BM_ConfirmSale50Lines(benchmark::State& state) {
  Ours ours(static_cast<int>(state.range(0)));
  const bench::OwnCopy copy(ours.isql);
  bench::ReplayReference replay(copy);
  if (!openOnEverySide(state, ours, replay)) return;
  // A first sale confirmed on both sides, untimed: the timed ones start
  // equally warm.
  if (!replay.warmUp(state, [&] {
        ours.prepare();
        ours.venda->vimppedvda();
        return bench::Spent{};
      }))
    return;
  bench::Spent mine, theirs;
  double sales = 0;
  IsqlSales scripts{ours.isql};
  bench::IsqlBeside beside(ours.isql);
  bench::IsqlFigures isql;
  for (auto _ : state) {
    // Each side's first sale comes right after the same trivial isql-fb
    // run; then the two alternate sale by sale.
    bench::Spent iteration, ref;
    for (int i = 0; i < kSalesPerScript; ++i) {
      if (!replay.mirror(state, [&] { ours.prepare(); })) return;
      if (i == 0 && !beside.precede(state)) return;
      iteration += bench::programSide([&] {
        return replay.record([&] {
          bench::Stopwatch watch;
          ours.venda->vimppedvda();
          return watch.stop();
        });
      });
      if (i == 0 && !beside.precede(state)) return;
      const bench::Spent replayed = bench::referenceSide([&] { return replay.replay(state); });
      if (replayed.failed()) return;
      ref += replayed;
    }
    if (ours.sales.vultimavenda == 0 || ours.venda->visible()) {
      bench::fail(state, "the sale was not confirmed");
      return;
    }
    if (!beside.script(state, scripts.script(), kSalesPerScript, kSalesPerScript, isql)) return;
    mine += iteration;
    theirs += ref;
    sales += kSalesPerScript;
    state.SetIterationTime(iteration.wall / kSalesPerScript);
  }
  bench::reportComparison(state, mine.wall, theirs.wall, sales);
  bench::reportCpuComparison(state, mine.cpu, theirs.cpu, sales);
  isql.report(state);
  bench::reportShop(state, ours.conexao.IB_TVKTAB);
}
LUMENAR_BENCH(BM_ConfirmSale50Lines)->Arg(bench::kSmallShop)->Arg(bench::kLargeShop)->Iterations(1);

// The statements of the recount with their values written in: the balances
// of the 50 products in one select, then each one written.
std::string recountScript() {
  db::NamedValues params{{"vemp", std::int64_t{0}}, {"vnota", std::int64_t{0}}, {"vdta", toIso(addDays(today(), 1))}};
  for (int p = 1; p <= kLines; ++p) params.emplace_back("vkey" + std::to_string(p - 1), std::int64_t{p});
  std::string s = bench::literalStatement(core::productsBalanceStatement(db::keyListParams(kLines)), params);
  for (int p = 1; p <= kLines; ++p) s += "update produtos set estoque=0 where codigo=" + std::to_string(p) + ";\n";
  return s + "commit;\n";
}

// The references start from the program's own file as filled (copied
// before the window opens), the window and the quote mirrored on both: a shop filled apart
// holds its rows in other versions and pages, and the engine's work on the
// same statements differed by more than the program's own layers.
void BM_StockRecount50Products(benchmark::State& state) {
  Ours ours(static_cast<int>(state.range(0)));
  bench::ReplayReference& reference = bench::keptReference(ours.isql);
  if (!reference.mirror(state, [&] {
        ours.open();
        ours.openQuote();
      }))
    return;
  if (!bench::replayOn(state, ours.isql, reference.log())) return;
  bench::compareWithIsqlScript(state, recountScript(), 1, ours.isql, [&] {
    bench::Stopwatch watch;
    ours.venda->btestoqueClick();
    return watch.stop();
  });
  // The engine takes the cache's size from a file's first attachment only:
  // both sides show the one they really got.
  state.counters["ours_page_buffers"] = static_cast<double>(db::toInt64(
      db::selectValue(ours.conexao.IB_TVKTAB, "select mon$page_buffers from mon$database")));
  state.counters["ref_page_buffers"] = reference.pageBuffers();
  bench::reportShop(state, ours.conexao.IB_TVKTAB);
}
LUMENAR_BENCH(BM_StockRecount50Products)->Arg(bench::kSmallShop)->Arg(bench::kLargeShop)->Iterations(5);

}  // namespace
