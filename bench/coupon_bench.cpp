// A sale of 30 items made a CF-e coupon: the sale read, the coupon built,
// sent to the simulated device library (which answers at once), its answer read
// and the coupon written back on the order, no print. Then its database part
// alone (the reads, the locked write-back and its commit, and putting the
// rows back) against isql-fb running the same statements as literals in one
// script; the goal is a ratio of at most 1.5. Run by hand:
//   build/bench/coupon_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/compare.h"
#include "bench/isql_compare.h"
#include "bench/program_side.h"
#include "bench/shop_report.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "sat/device/tqel_cfe_sat.h"
#include "sat/window/coupon_build.h"
#include "sat/window/coupon_sale.h"
#include "sat/window/coupon_send.h"
#include "tests/support/test_db.h"

namespace {
using namespace lumenar;

constexpr int kItens = 30;
constexpr std::int64_t kPedido = 500;

void preencher(db::Transaction& tr) {
  db::execute(tr,
              "insert into empresa (codigo, nome, estado, cnpj, ie, pis, cofins, versaolcad, assinatura, regimetrib) "
              "values (1, 'Mercado', 'SP', '08723218000186', '149626224113', 1.65, 7.60, '0.07', 'SGR', '1')");
  db::execute(tr, "insert into cancelamotivo (codigo, nome, tipo, codoficial) values (900, '01-Caixa', 'Ter', '1')");
  db::execute(tr, "insert into cancelamotivo (codigo, nome, tipo) values (50, '102 - Simples', 'Gen')");
  db::execute(tr, "insert into cancelamotivo (codigo, nome, tipo) values (60, '01 - Tributável', 'Pis')");
  db::execute(tr, "insert into clientes (codigo, nome, cpf, estado) values (1, 'Cliente', '', 'SP')");
  db::execute(tr, "insert into condpagto (codigo, nome, formapagto, operacaofiscal) values (1, 'A vista', '01', '5102')");
  for (std::int64_t i = 1; i <= kItens; ++i) {
    db::execute(tr,
                "insert into produtos (codigo, nome, tributo, icmssat, precomedio, codgenero, codstpis, unidade, "
                "classificacaofiscal) values (:c, :n, '000', 18, 30, 50, 60, 'UN', '17019900')",
                {{"c", i}, {"n", "Produto " + std::to_string(i)}});
    db::execute(tr,
                "insert into itenspedido (codigo, pedido, empresa, produto, qtde, unitario, total, vd, codcli) "
                "values (:c, :p, 1, :c, 2, 1.50, 3.00, 'V', 1)",
                {{"c", i}, {"p", kPedido}});
  }
  db::execute(tr, "insert into contarec (codigo, pedido, empresa, codcli, vendedor, valor, vencto, condpagto) values "
                  "(1, :p, 1, 1, 1, 90.00, current_date, 1)",
              {{"p", kPedido}});
  tr.commitRetaining();
}

const sat::SelecaoCupom kSelecao{sat::SelecaoCupom::Origem::Pedido, kPedido, 1};

void desfazer(db::Transaction& tr) {
  db::execute(tr, "update contarec set cupom = null, chavesat = null where pedido = :p", {{"p", kPedido}});
  db::execute(tr, "update itenspedido set cupom = null where pedido = :p", {{"p", kPedido}});
  tr.commitRetaining();
}

struct Banco {
  bench::ProgramSide lado;
  test::TestDatabase referencia;
  Banco() {
    preencher(lado.conexao.IB_TVKTAB);
    db::Database outro("referencia");
    outro.setDatabaseName(referencia.path());
    outro.open();
    preencher(outro.defaultTransaction());
    outro.close();
  }
};

Banco& banco() {
  static Banco b;
  return b;
}

void BM_CouponRoadThirtyItems(benchmark::State& state) {
  Banco& b = banco();
  db::Transaction& tr = b.lado.conexao.IB_TVKTAB;
  sat::TqelCFeSat sat;
  sat.SetNomeDllSat(SAT_SIMULADO);
  sat.CodigoAtivacao = "12345678";
  sat.CnpjContribuinte = "08723218000186";
  sat.CnpjSoftwareHouse = "16716114000172";
  sat.SetUF("SP");
  const sat::ContextoCupom contexto{tr, b.lado.dialogs, "01-Caixa", sat.CnpjSoftwareHouse,
                                    std::string(SAT_TEMPLATES) + "/Conversor/CFeSatDataSets.xml"};
  b.lado.dialogs.setAcceptUnscriptedMessages(true);
  int sessao = 100000;
  for (auto _ : state) {
    desfazer(tr);
    b.lado.dialogs.expectInput("", "CPF/CNPJ");
    const bench::Clock::time_point t0 = bench::Clock::now();
    const std::optional<sat::CupomMontado> cupom = sat::montarCupom(contexto, kSelecao);
    if (!cupom) {
      bench::fail(state, "the coupon was not built");
      return;
    }
    ++sessao;
    const std::string resposta = sat.EnviarDadosVenda(sessao, cupom->xml);
    const sat::LeituraVenda leitura = sat::lerRespostaVenda(resposta, sessao);
    if (!leitura.autorizacao || !sat::gravarCupom(tr, *cupom, *leitura.autorizacao, false).empty()) {
      bench::fail(state, "not recorded: " + resposta.substr(0, 80));
      return;
    }
    state.SetIterationTime(bench::seconds(bench::Clock::now() - t0));
  }
  bench::reportShop(state, b.lado.conexao.IB_TVKTAB);
}

// The statements of one coupon's database part, as literals.
std::string roteiro() {
  std::string s =
      "select first 1 codoficial from cancelamotivo where tipo = 'Ter' and nome = '01-Caixa' order by nome;\n"
      "select r.codigo, r.pedido, r.empresa, r.codcli, r.vendedor, r.cupom, r.valor, r.obs, c.nome clinome, c.cpf, "
      "c.logra, c.endereco, c.numero, c.bairro, c.cidade, c.estado, p.nome condnome, p.formapagto, p.nasstributo, "
      "p.nasstributo1, p.nasstributo2, p.operacaofiscal, p.operacaofiscalt, p.operacaofiscalt1, p.operacaofiscalt2, "
      "p.operacaofiscalfora, p.operacaofiscalforat, p.operacaofiscalforat1, p.operacaofiscalforat2 from contarec r "
      "join clientes c on c.codigo = r.codcli join condpagto p on p.codigo = r.condpagto where r.pedido = 500 and "
      "r.empresa = 1 order by r.vencto, r.codigo;\n"
      "select nome, estado, cnpj, ie, iest, cpfcontador, cnpjsh2, assinatura, assinatura2, versaolcad, icmsaproveita, "
      "pis, cofins from empresa where codigo = 1;\n"
      "select i.codigo, i.produto, i.qtde, i.unitario, i.total, i.vd, pr.codbarra1, pr.nome, pr.classificacaofiscal, "
      "pr.unidade, pr.tributo, pr.icmssat, pr.precomedio, g.nome ncsosn, ps.nome npis from itenspedido i join produtos "
      "pr on pr.codigo = i.produto left join cancelamotivo g on g.codigo = pr.codgenero left join cancelamotivo ps on "
      "ps.codigo = pr.codstpis where i.pedido = 500 and i.empresa = 1 order by i.produto, i.codigo;\n"
      "update contarec set cupom = 123, chavesat = '35260311111111111111590000012300004512345672' where codigo = 1 "
      "and coalesce(cupom, 0) = 0;\n";
  for (int i = 1; i <= kItens; ++i)
    s += "update itenspedido set cupom = 123 where codigo = " + std::to_string(i) + " and coalesce(cupom, 0) = 0;\n";
  return s + "commit;\nupdate contarec set cupom = null, chavesat = null where pedido = 500;\n"
             "update itenspedido set cupom = null where pedido = 500;\ncommit;\n";
}

void BM_CouponDatabasePartAgainstIsql(benchmark::State& state) {
  Banco& b = banco();
  db::Transaction& tr = b.lado.conexao.IB_TVKTAB;
  // Enough runs per script that isql-fb's start-up (seconds on a loaded
  // machine, taken off) does not swamp the statements.
  constexpr int kVezes = 40;
  std::string script;
  for (int i = 0; i < kVezes; ++i) script += roteiro();
  sat::CupomMontado cupom;
  cupom.contas = {1};
  for (std::int64_t i = 1; i <= kItens; ++i) cupom.itens.push_back(i);
  const sat::Autorizacao autorizacao{123, "35260311111111111111590000012300004512345672"};
  desfazer(tr);
  bench::compareWithIsqlScript(state, script, kVezes, b.referencia.path(), [&] {
    bench::Stopwatch watch;
    for (int i = 0; i < kVezes; ++i) {
      const sat::VendaCupom venda = sat::lerVendaCupom(tr, kSelecao, "01-Caixa");
      if (venda.itens.size() != kItens || !sat::gravarCupom(tr, cupom, autorizacao, false).empty()) {
        bench::fail(state, "the sale was not read or not recorded");
        return bench::Spent::failure();
      }
      desfazer(tr);
    }
    return watch.stop() / kVezes;
  }, kVezes);
  bench::reportShop(state, b.lado.conexao.IB_TVKTAB);
}

}  // namespace

LUMENAR_BENCH(BM_CouponRoadThirtyItems);
// One iteration per repetition: each runs isql-fb twice.
LUMENAR_BENCH(BM_CouponDatabasePartAgainstIsql)->Iterations(1);
