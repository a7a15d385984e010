// A counter sale in shops of 1,000 and 50,000 products (with their clients,
// titles and sale lines): F2 opens it through the hub, 20 barcodes are
// scanned through the entry line (each with its total step), F6 confirms it
// (questions answered, no print, no coupon printer). Against the statements
// the sales sent, replayed by a bare client on a copy of the program's own
// file (ref_us, ratio, steps per sale); beside it isql-fb running a
// hand-written script of a counter sale, 20 sales per script (isql_us), on
// another copy. Also our time per
// scan (scan_ms). Run by hand:
//   build/bench/balcao_bench
#include <benchmark/benchmark.h>

#include <string>

#include "bench/compare.h"
#include "bench/cpu_time.h"
#include "bench/isql_compare.h"
#include "bench/program_side.h"
#include "bench/shop_report.h"
#include "bench/shop_scale.h"
#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/login/formlogin.h"
#include "core/session.h"
#include "core/state.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/scripted_dialogs.h"
#include "sales/balcao/formbalcao.h"
#include "sales/pendentes/frmpendentes.h"
#include "sales/state.h"
#include "sales/venda/formvenda.h"
#include "tests/support/test_db.h"

namespace {
using namespace lumenar;

constexpr int kScans = 20;
constexpr int kSalesPerScript = 20;

// The shop both sides sell in: the counter client and condition, one user
// and the shop's products, each with its barcode.
void fillShop(db::Transaction& tr, int products) {
  for (const char* sql :
       {"insert into configura (o001, o019, o027, o054, o056) values ('N', 'N', '1', '1', 'N')",
        "insert into empresa (codigo, nome, concluido, iniciado, empresapadrao, descmaximo) values (1, 'Casa', 1, 21, "
        "1, 10)",
        "insert into vendedor (cod, nome, comissao, o041, o011, o012, o013, o014, o015, o016, o018, o032) values (1, "
        "'Ana', 3, 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'N', 'S')",
        "insert into clientes (codigo, nome, tabela, bloqueio, condpagto) values (1, 'Consumidor', 1, 'A', 0)",
        "insert into banco (codigo, nome) values (1, 'Caixa')",
        "insert into carteira (codigo, nome, banco) values (1, 'Dinheiro', 1)",
        "insert into condpagto (codigo, nome, parcelas, intervalo, dias1pagto, ppv, banco, carteira, bloqueado) "
        "values (21, 'À vista', 1, 0, 0, 'S', 1, 1, 'N')",
        "insert into marca (codigo, nome) values (1, 'Marca')",
        "insert into grupopro (codigo, nome) values (1, 'Grupo')",
        "insert into grupoprosub (codigo, nome) values (1, 'Sub')",
        "insert into controle (codigo, nome) values (1, 'Normal')"})
    db::execute(tr, sql);
  bench::fillShop(tr, products, 1, 2);
}

// The program's side: the hub, the hidden sales window and the counter. The
// shop is copied for the references once filled, before the program logs
// in: the login and the windows' opening are sent again on the copies
// (open(), mirrored), so all three sides sell from the same file.
struct Ours : bench::ProgramSide {
  sales::SalesState sales;
  sales::TFormbalcao* balcao = nullptr;
  int products;
  int next = 1;
  double scanning = 0;  // seconds spent in scans
  int scans = 0;
  std::string isql;

  explicit Ours(int size) : products(size) {
    fillShop(conexao.IB_TVKTAB, products);
    conexao.IB_TVKTAB.commitRetaining();
    isql = copyForIsql();
  }

  void open() {
    state.vterminal = "01-Vendas";
    state.vtipoorca = "V";
    state.vregempresa = 1;
    logIn(1);
    auto& venda = app.createForm<sales::TFormvenda>(session, sales);
    app.createForm<sales::TFrmpendentes>(session, sales);
    balcao = &app.createForm<sales::TFormbalcao>(session, sales, venda);
    conexao.empresa.open();
    dialogs.setAcceptUnscriptedMessages(true);  // "printing is not available yet"
    balcao->show();
  }

  void sale() {
    balcao->userKeyDown(forms::VK_F2);
    const bench::Clock::time_point t0 = bench::Clock::now();
    for (int i = 0; i < kScans; ++i) {
      balcao->codbar.setFocus();
      balcao->codbar.setText(bench::barcodeOf(1 + (next++ * 7919) % products));
      balcao->userKeyDown(forms::VK_RETURN);
    }
    scanning += bench::seconds(bench::Clock::now() - t0);
    scans += kScans;
    balcao->userKeyDown(forms::VK_F6);
  }
};

// The statements of one counter sale with their values written in.
std::string saleScript(std::int64_t quote, std::int64_t number, int& next, int products) {
  const std::string q = std::to_string(quote), n = std::to_string(number);
  std::string s =
      "select * from empresa;\nselect * from clientes where codigo=1;\n"
      "insert into orcamento (codigo, empresa, tipo, dtorca, situacao, tipopr, vendedor, codcli, entrada, emissao, "
      "entrega, vc01, codpagto, obs, vo, rcp, tabela) values (" +
      q +
      ", 1, 'B', current_date, 'P', 'P', 1, 1, current_date, current_date, current_date, current_date, 21, '', 'V', "
      "'C', 1);\ncommit retain;\n";
  for (int i = 0; i < kScans; ++i) {
    const int p = 1 + (next++ * 7919) % products;
    const std::string code = bench::barcodeOf(p), product = std::to_string(p);
    s += "select produtos.*,grupopro.comissao comgpo,linha.codigo linhacodigo,linha.qtde linhaqtde,linha.unitario "
         "linhaunitario from produtos left join grupopro on grupopro.codigo=produtos.grupo left join itensorca linha "
         "on linha.produto=produtos.codigo and linha.orcamento=" +
         q + " and linha.vd='V' where produtos.codbarra1='" + code + "' or produtos.codbarra2='" + code +
         "' or produtos.codbarra3='" + code + "' or produtos.codbarra4='" + code + "' or produtos.codigo=" + code +
         " or produtos.codfabrica='" + code + "' or produtos.codbarra1='" + code.substr(0, 7) + "';\n";
    s += "insert into itensorca (produto,qtde,desconto,orcamento,unitario,ree,vd,total,empresa,comissao) values (" +
         product + ", 1, 0, " + q + ", 10, 'R', 'V', 10, 1, 3);\n";
    s += "select itensorca.*,produtos.*,marca.nome nmarca,grupopro.nome ngpo from itensorca join produtos on "
         "itensorca.produto=produtos.codigo join marca on produtos.marca=marca.codigo join grupopro on "
         "produtos.grupo=grupopro.codigo where itensorca.orcamento=" +
         q + " order by itensorca.codigo desc;\n";
    s += "select sum(itensorca.unitario*itensorca.qtde) vltotal from itensorca where itensorca.orcamento=" + q +
         " and itensorca.vd<>'D';\n";
  }
  s += "select codigo, produto, qtde, unitario, desconto, total from itensorca where orcamento=" + q + ";\n";
  s += "update itensorca set comissao=3 where itensorca.orcamento=" + q + ";\n";
  s += "update orcamento set total=200, totalliq=200, vl01=200 where codigo=" + q + ";\n";
  s += "select * from orcamento where codigo=" + q + " with lock;\n";
  s += "insert into seqvenda (venda) values (1) returning codigo;\n";
  s += "insert into itenspedido (qtde, unitario, desconto, total, codcli, pedido, datavenda, produto, vendedor, vd, "
       "orcamento, custo, ree, empresa, codpagto) select qtde, unitario, 0, total, 1, " +
       n + ", current_date, produto, 1, 'V', " + q + ", 6, 'R', 1, 21 from itensorca where orcamento=" + q + ";\n";
  s += "update produtos set estoque=estoque-1, dtvenda=current_date where codigo in (select produto from itensorca "
       "where orcamento=" +
       q + ");\n";
  s += "insert into contarec (codcli, pedido, orcamento, parcela, vencto, valor, emissao, empresa, condpagto) values "
       "(1, " +
       n + ", " + q + ", '01/01', current_date, 200, current_date, 1, 21);\n";
  s += "insert into caixa (credito, descricao, cadastro, vencimento, baixa, empresa, npedido) values (200, "
       "'Consumidor', current_date, current_date, current_date, 1, " +
       n + ");\n";
  s += "delete from itensorca where itensorca.orcamento=" + q + ";\ndelete from orcamento where codigo=" + q +
       ";\ncommit retain;\n";
  return s;
}

// isql-fb's scripts of kSalesPerScript sales, on its copy of the program's
// shop, with quotes and sale numbers clear of the program's.
struct IsqlSales {
  int products;
  std::int64_t nextQuote = 500000;
  int next = 1;

  std::string script() {
    std::string text;
    for (int i = 0; i < kSalesPerScript; ++i) {
      const std::int64_t code = nextQuote++;
      text += saleScript(code, code, next, products);
    }
    return text;
  }
};

void BM_CounterSale20Scans(benchmark::State& state) {
  // A fresh shop per size: the sales of one run do not weigh on the next.
  Ours ours(static_cast<int>(state.range(0)));
  bench::Spent mine, theirs;
  double count = 0;
  // The replay's own copy of the shop as filled (isql-fb keeps the other),
  // both brought to the program's state after its windows opened.
  const bench::OwnCopy copy(ours.isql);
  bench::ReplayReference replay(copy);
  if (!replay.mirror(state, [&] { ours.open(); })) return;
  if (!bench::replayOn(state, ours.isql, replay.log())) return;
  // A first sale on both sides, untimed: the timed ones start equally warm.
  if (!replay.warmUp(state, [&] {
        ours.sale();
        return bench::Spent{};
      }))
    return;
  ours.scanning = 0;
  ours.scans = 0;
  IsqlSales scripts{static_cast<int>(state.range(0))};
  bench::IsqlBeside beside(ours.isql);
  bench::IsqlFigures isql;
  for (auto _ : state) {
    const std::int64_t before = ours.sales.vultimavenda;
    if (!beside.precede(state)) return;
    const bench::Spent iteration = bench::programSide([&] {
      return replay.record([&] {
        bench::Stopwatch watch;
        for (int i = 0; i < kSalesPerScript; ++i) ours.sale();
        return watch.stop();
      });
    });
    if (ours.sales.vultimavenda == before) {
      bench::fail(state, "the sale was not confirmed");
      return;
    }
    if (!beside.precede(state)) return;
    const bench::Spent ref = bench::referenceSide([&] { return replay.replay(state); });
    if (ref.failed()) return;
    if (!beside.script(state, scripts.script(), kSalesPerScript, kSalesPerScript, isql)) return;
    mine += iteration;
    theirs += ref;
    count += kSalesPerScript;
    state.SetIterationTime(iteration.wall / kSalesPerScript);
  }
  bench::reportComparison(state, mine.wall, theirs.wall, count);
  bench::reportCpuComparison(state, mine.cpu, theirs.cpu, count);
  isql.report(state);
  state.counters["steps"] = static_cast<double>(replay.log().steps.size()) / kSalesPerScript;
  state.counters["scan_ms"] = ours.scanning / ours.scans * 1e3;
  bench::reportShop(state, ours.conexao.IB_TVKTAB);
}
LUMENAR_BENCH(BM_CounterSale20Scans)->Arg(bench::kSmallShop)->Arg(bench::kLargeShop)->Iterations(1);

}  // namespace
