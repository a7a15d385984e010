// Two program processes on one database enter purchases of the same two
// products at once, five of the purchases offered to both: every entry has
// its own number, a purchase is entered once, and stock rises by all of them.
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "platform/db/statement.h"
#include "tests/core/funcoes/session_fixture.h"
#include "tests/support/private_server.h"
#include "tests/support/server_session.h"

namespace lumenar::registrations {
namespace {

constexpr int kEach = 20, kShared = 5;
constexpr std::int64_t kFirst = 1000;

class EntryConcurrencyTest : public core::test::SessionTest {
 protected:
  lumenar::test::PrivateServer server;

  void SetUp() override {
    SessionTest::SetUp();
    if (!server.available()) GTEST_SKIP() << server.why();
    lumenar::test::attachThroughServer(conexao, server, file.path());
    exec("insert into produtos (codigo, nome, custo, estoque) values (101, 'Cimento', 8, 100)");
    exec("insert into produtos (codigo, nome, custo, estoque) values (102, 'Areia', 3, 50)");
    exec(
        "insert into orcamento (codigo, tipo, vo, vendedor, codcli, codpagto, empresa, nf, entrada, subgrupo, total, "
        "totalliq, vc01, vl01) with recursive q(n) as (select 0 from rdb$database union all select n + 1 from q "
        "where n < :last) select :first + n, 'C', 'C', 1, 1, 1, 1, 10 + n, current_date, 3, 13, 13, "
        "current_date + 30, 13 from q",
        {{"first", kFirst}, {"last", std::int64_t{2 * kEach + kShared - 1}}});
    exec(
        "insert into itensorca (orcamento, produto, qtde, unitario, total, vd, empresa) select codigo, 101, 2, 5, 10, "
        "'C', 1 from orcamento");
    exec(
        "insert into itensorca (orcamento, produto, qtde, unitario, total, vd, empresa) select codigo, 102, 1, 3, 3, "
        "'C', 1 from orcamento");
    conexao.IB_TVKTAB.commitRetaining();
  }

  void TearDown() override { conexao.TVKTAB.close(); }
};

TEST_F(EntryConcurrencyTest, TwoProcessesEnteringAtOnceLoseNothing) {
  const std::string shared = test::codeList(kFirst + 2 * kEach, kShared);
  std::map<std::int64_t, int> entered;  // purchase -> entries made of it
  std::set<std::int64_t> numbers;
  for (const test::WorkerLine& l :
       test::runTwoWorkersAtOnce(LUMENAR_ENTRY_WORKER, server.name(file.path()),
                                 {"01-Compras" + test::codeList(kFirst, kEach) + shared,
                                  "02-Compras" + test::codeList(kFirst + kEach, kEach) + shared}))
    if (l.outcome == 0) {
      ++entered[l.document];
      EXPECT_TRUE(numbers.insert(l.number).second) << "number " << l.number << " given twice";
    }
  const int n = 2 * kEach + kShared;
  ASSERT_EQ(entered.size(), static_cast<std::size_t>(n));
  for (const auto& [purchase, entries] : entered) EXPECT_EQ(entries, 1) << purchase;

  conexao.IB_TVKTAB.commitRetaining();
  EXPECT_EQ(text("select count(distinct pedido) || ' ' || count(*) from itenscompra"),
            std::to_string(n) + " " + std::to_string(2 * n));
  EXPECT_EQ(text("select count(distinct pedido) || ' ' || count(*) from contapag"),
            std::to_string(n) + " " + std::to_string(n));
  EXPECT_EQ(text("select list(estoque, ' ') from (select estoque from produtos order by codigo)"),
            std::to_string(100 + 2 * n) + ".000 " + std::to_string(50 + n) + ".000");
  EXPECT_EQ(text("select count(*) from orcamento"), "0");
  EXPECT_EQ(text("select count(*) from itensorca"), "0");
}

}  // namespace
}  // namespace lumenar::registrations
