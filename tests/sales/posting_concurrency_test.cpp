// Two program processes on one database confirm sales of the same products
// at once, five of the quotes offered to both: every sale has its own
// number, its own lines and titles, stock goes down by both, a quote is sold
// once, and nothing is lost. The processes share the database through the
// Firebird server, as several instances on one computer do.
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

#include "platform/db/statement.h"
#include "tests/core/funcoes/session_fixture.h"
#include "tests/support/private_server.h"
#include "tests/support/server_session.h"

namespace lumenar::sales {
namespace {

constexpr int kEach = 20, kShared = 5;
constexpr std::int64_t kFirstQuote = 1000;

class PostingConcurrencyTest : public core::test::SessionTest {
 protected:
  lumenar::test::PrivateServer server;

  void SetUp() override {
    SessionTest::SetUp();
    if (!server.available()) GTEST_SKIP() << server.why();
    lumenar::test::attachThroughServer(conexao, server, file.path());
    exec("insert into configura (o001) values ('N')");
    exec("insert into vendedor (cod, nome, o041) values (1, 'Ana', 'S')");
    exec(
        "insert into condpagto (codigo, nome, parcelas, intervalo, dias1pagto, banco, carteira) "
        "values (21, '3 vezes', 3, 30, 30, 1, 1)");
    exec("insert into produtos (codigo, nome, custo, estoque) values (101, 'Cimento', 8, 100)");
    exec("insert into produtos (codigo, nome, custo, estoque) values (102, 'Areia', 3, 50)");
    exec(
        "insert into orcamento (codigo, vo, rcp, vendedor, codcli, codpagto, tabela, dtorca, total, totalliq, "
        "empresa, vc01, vc02, vc03, vl01, vl02, vl03) with recursive q(n) as (select 0 from rdb$database union all "
        "select n + 1 from q where n < :last) select :first + n, 'V', 'C', 1, 2, 21, 1, current_date, 13, 13, 1, "
        "current_date + 30, current_date + 60, current_date + 90, 4.34, 4.33, 4.33 from q",
        {{"first", kFirstQuote}, {"last", std::int64_t{2 * kEach + kShared - 1}}});
    exec(
        "insert into itensorca (orcamento, produto, qtde, unitario, total, vd, ree, empresa) select codigo, 101, 1, "
        "10, 10, 'V', 'R', 1 from orcamento");
    exec(
        "insert into itensorca (orcamento, produto, qtde, unitario, total, vd, ree, empresa) select codigo, 102, 1, "
        "3, 3, 'V', 'R', 1 from orcamento");
    conexao.IB_TVKTAB.commitRetaining();
  }

  void TearDown() override { conexao.TVKTAB.close(); }  // before the server stops
};

TEST_F(PostingConcurrencyTest, TwoProcessesConfirmingAtOnceLoseNothing) {
  const std::string shared = test::codeList(kFirstQuote + 2 * kEach, kShared);
  std::map<std::int64_t, int> sold;  // quote -> sales made of it
  std::vector<std::int64_t> left;    // numbers drawn by a run the other terminal's sale made void
  for (const test::WorkerLine& l :
       test::runTwoWorkersAtOnce(LUMENAR_POSTING_WORKER, server.name(file.path()),
                                 {"01-Vendas" + test::codeList(kFirstQuote, kEach) + shared,
                                  "02-Caixa" + test::codeList(kFirstQuote + kEach, kEach) + shared})) {
    if (l.outcome == 0) ++sold[l.document];
    if (l.outcome != 0 && l.number != 0) left.push_back(l.number);
  }
  ASSERT_EQ(sold.size(), static_cast<std::size_t>(2 * kEach + kShared));
  for (const auto& [quote, sales] : sold) EXPECT_EQ(sales, 1) << quote;

  conexao.IB_TVKTAB.commitRetaining();
  const int n = 2 * kEach + kShared;
  EXPECT_EQ(text("select count(distinct pedido) || ' ' || count(*) from itenspedido"),
            std::to_string(n) + " " + std::to_string(2 * n));
  // Whether a terminal draws a number for a shared quote before the other's
  // sale of it commits depends on timing; such a number stays taken, alone.
  EXPECT_EQ(text("select count(*) from seqvenda"), std::to_string(n + static_cast<int>(left.size())));
  EXPECT_EQ(text("select count(*) from seqvenda s where not exists (select 1 from itenspedido i where i.pedido = "
                 "s.codigo)"),
            std::to_string(left.size()));
  for (const std::int64_t number : left)
    EXPECT_EQ(text("select count(*) from itenspedido where pedido = " + std::to_string(number)), "0") << number;
  EXPECT_EQ(text("select count(*) from (select pedido from itenspedido group by pedido having count(*) = 2 and "
                 "count(distinct orcamento) = 1 and min(produto) = 101 and max(produto) = 102)"),
            std::to_string(n))
      << "each sale holds its own quote's two lines";
  EXPECT_EQ(text("select count(*) from (select t.pedido from contarec t group by t.pedido having count(*) = 3 and "
                 "min(t.orcamento) = max(t.orcamento) and min(t.orcamento) = (select min(i.orcamento) from "
                 "itenspedido i where i.pedido = t.pedido))"),
            std::to_string(n))
      << "three titles per sale, under its number and its quote";
  EXPECT_EQ(text("select list(estoque, ' ') from (select estoque from produtos order by codigo)"),
            std::to_string(100 - n) + ".000 " + std::to_string(50 - n) + ".000");
  EXPECT_EQ(text("select count(*) from orcamento"), "0");
  EXPECT_EQ(text("select count(*) from itensorca"), "0");
}

}  // namespace
}  // namespace lumenar::sales
