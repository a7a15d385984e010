// "Baixa Geral" on several workstations at once: eight program processes,
// the cash desk on screen at each, settle the same two titles of one client
// against the amount they were shown. The titles are settled once and the
// money is booked once; the workstations that find nothing left open write
// no cash entry.
#include <gtest/gtest.h>

#include "tests/core/funcoes/session_fixture.h"
#include "tests/support/server_session.h"

namespace lumenar::finance {
namespace {

constexpr int kWorkstations = 8;

class GeneralSettlementProcessesTest : public lumenar::test::ThroughServer<core::test::SessionTest> {
 protected:
  void SetUp() override {
    ThroughServer::SetUp();
    if (IsSkipped()) return;
    exec("insert into clientes (codigo, nome) values (10, 'Cliente A')");
    for (std::int64_t code : {57, 58})
      exec("insert into contarec (codigo, pedido, codcli, parcela, valor, empresa, vencto) values (:c, 1203, 10, "
           "'01/02', 250, 1, '2024-06-02')",
           {{"c", code}});
    conexao.IB_TVKTAB.commitRetaining();
  }
};

TEST_F(GeneralSettlementProcessesTest, TheMoneyIsBookedOnceWhateverTheWorkstations) {
  std::vector<std::string> args;
  for (int i = 1; i <= kWorkstations; ++i) args.push_back(std::to_string(i) + " 500,00 57 58");
  int settled = 0;
  for (const lumenar::test::WorkerLine& l :
       lumenar::test::runWorkersAtOnce(LUMENAR_GENERAL_SETTLEMENT_WORKER, server.name(file.path()), args)) {
    if (l.outcome == 0) {
      ++settled;
      EXPECT_NE(l.number, 0) << "the settling workstation books the money";
    } else {
      EXPECT_EQ(l.number, 0) << "workstation " << l.document << " settled nothing and booked no money";
    }
  }
  EXPECT_EQ(settled, 1);
  conexao.IB_TVKTAB.commitRetaining();
  EXPECT_EQ(text("select count(*) || ' ' || sum(credito) from caixa"), "1 500.00");
  EXPECT_EQ(text("select count(*) from contarec where baixa='2024-06-15'"), "2");
  EXPECT_EQ(text("select count(*) from contarec"), "2") << "no split title";
}

}  // namespace
}  // namespace lumenar::finance
