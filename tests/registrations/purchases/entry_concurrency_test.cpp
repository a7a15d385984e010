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

  static std::string purchases(std::int64_t from, int n) {
    std::string list;
    for (int i = 0; i < n; ++i) list += " " + std::to_string(from + i);
    return list;
  }
};

TEST_F(EntryConcurrencyTest, TwoProcessesEnteringAtOnceLoseNothing) {
  const auto start = std::chrono::duration_cast<std::chrono::milliseconds>(
                         (std::chrono::system_clock::now() + std::chrono::milliseconds(700)).time_since_epoch())
                         .count();
  const std::string shared = purchases(kFirst + 2 * kEach, kShared);
  const std::array<std::string, 2> commands{
      std::string(LUMENAR_ENTRY_WORKER) + " '" + server.name(file.path()) + "' " + std::to_string(start) +
          " 01-Compras" + purchases(kFirst, kEach) + shared + " 2>&1",
      std::string(LUMENAR_ENTRY_WORKER) + " '" + server.name(file.path()) + "' " + std::to_string(start) +
          " 02-Compras" + purchases(kFirst + kEach, kEach) + shared + " 2>&1"};
  std::array<FILE*, 2> pipes{};
  for (int i = 0; i < 2; ++i) ASSERT_NE(pipes[i] = popen(commands[i].c_str(), "r"), nullptr);
  std::map<std::int64_t, int> entered;  // purchase -> entries made of it
  std::set<std::int64_t> numbers;
  for (FILE* p : pipes) {
    std::array<char, 256> buf{};
    std::string out;
    while (fgets(buf.data(), buf.size(), p)) out += buf.data();
    EXPECT_EQ(pclose(p), 0) << out;
    std::istringstream lines(out);
    std::int64_t purchase = 0, pedido = 0;
    int outcome = 0;
    while (lines >> purchase >> outcome >> pedido) {
      EXPECT_TRUE(outcome == 0 || outcome == 1) << purchase << " ended " << outcome;
      if (outcome == 0) {
        ++entered[purchase];
        EXPECT_TRUE(numbers.insert(pedido).second) << "number " << pedido << " given twice";
      }
    }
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
