// The stock recount from the products window's "Acerto": the adjustment line
// that brings the balance to the count, the minimum, rights and refusals.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "sales/reconta/frmreconta.h"
#include "tests/support/server_session.h"
#include "tests/sales/venda_fixture.h"

namespace lumenar::sales::test {
namespace {

using forms::DialogResult;

class RecontaTest : public VendaTest {
 protected:
  void SetUp() override {
    VendaTest::SetUp();
    condition(20, "Acerto de estoque", 1, 0, 0, "S", 0, "N");
    exec("update produtos set custo=4, icmsnf=18, ipi=0, qtminima=5 where codigo=101");
    purchase(10);
    setUserFlag("O036", "S");
    conexao.IB_TVKTAB.commitRetaining();
    installRecount(session);
  }
  void purchase(int quantity) {
    exec("insert into itenscompra (produto, vd, qtde, datacompra, empresa) values (101, 'C', :q, current_date, 1)",
         {{"q", std::int64_t{quantity}}});
  }
  // Opens the recount on Cimento, types the count and the minimum and leaves
  // "Qtd.Mínima"; between the look-up and the count, `meanwhile` runs.
  // `afterwards` runs with the window still open on the balance it shows.
  void recount(const std::string& count, const std::string& minimum, const std::function<void()>& meanwhile = {},
               const std::function<void()>& afterwards = {}) {
    app.setModalHandler("TFrmreconta", [&](forms::Form& f) {
      auto& w = dynamic_cast<TFrmreconta&>(f);
      shownBefore = w.edestoqueat.text();
      if (meanwhile) meanwhile();
      w.cheumaemp.setChecked(oneCompany);
      w.acentrega.setChecked(byDelivery);
      w.Edit5.setText(count);
      ASSERT_TRUE(w.Edit1.setFocus());
      w.Edit1.setText(minimum);
      ASSERT_TRUE(w.Edit4.setFocus());
      shownAfter = w.edestoqueat.text();
      if (afterwards) afterwards();
      w.close();
    });
    session.sales.reconta(101, Decimal::fromInt(5));
  }
  std::string adjustmentLines() {
    std::string out;
    db::Query q(conexao.IB_TVKTAB, "linhas");
    q.setSql("select vd, qtde, unitario, total, custototal, codcli, pedido, orcamento, codpagto, empresa, vendedor, "
             "statusstr from itenspedido where produto=101 order by codigo");
    q.open();
    for (; !q.eof(); q.next()) {
      for (const char* c : {"VD", "QTDE", "UNITARIO", "TOTAL", "CUSTOTOTAL", "CODCLI", "PEDIDO", "ORCAMENTO", "CODPAGTO",
                            "EMPRESA", "VENDEDOR", "STATUSSTR"})
        out += q.fieldByName(c).asString() + " ";
      out += "\n";
    }
    return out;
  }
  std::string minimum() { return text("select qtminima from produtos where codigo=101"); }

  std::string shownBefore, shownAfter;
  bool oneCompany = false, byDelivery = false;  // "Ajustar estoque da empresa definida", "Entrega"
};

TEST_F(RecontaTest, TheLineBringsTheBalanceToTheCount) {
  struct Case {
    const char* count;
    std::string line;
    const char* shown;
  };
  const Case cases[] = {
      {"7", "V 3 10 30 12 1 1 1 20 1 1 OK-Entregue \n", "7"},
      {"12", "D 2 10 20 8 1 1 1 20 1 1 OK-Entregue \n", "12"},
      {"10", "", "10"},
      {"", "", "10"},
  };
  for (const Case& c : cases) {
    exec("delete from itenspedido where produto=101");
    conexao.IB_TVKTAB.commitRetaining();
    recount(c.count, "5");
    EXPECT_EQ(shownBefore, "10") << c.count;
    EXPECT_EQ(adjustmentLines(), c.line) << c.count;
    EXPECT_EQ(shownAfter, c.shown) << c.count;
  }
}

TEST_F(RecontaTest, TheUnitStoresTheProductsWholeStockAfterTheAdjustment) {
  // Beside the purchase of 10 in company 1: a sale of 2 in company 2, to be
  // delivered next week. Whatever balance was counted, PRODUTOS.ESTOQUE gets
  // the stock every window counts: all companies, by sale date.
  exec("insert into itenspedido (produto, vd, qtde, datavenda, dtentrega, empresa) values (101, 'V', 2, current_date, "
       "current_date + 7, 2)");
  conexao.IB_TVKTAB.commitRetaining();
  struct Case {
    bool oneCompany, byDelivery;
    const char* compared;  // the balance the count is compared with
    const char* stock;
  };
  const Case cases[] = {
      {false, false, "8", "7"},
      {true, false, "10", "5"},
      {false, true, "10", "5"},
      {true, true, "10", "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.oneCompany) + " " + std::to_string(c.byDelivery));
    exec("delete from itenspedido where codpagto=20");
    exec("update produtos set estoque=99 where codigo=101");
    conexao.IB_TVKTAB.commitRetaining();
    oneCompany = c.oneCompany;
    byDelivery = c.byDelivery;
    recount("7", "5");
    EXPECT_EQ(text("select qtde from itenspedido where codpagto=20"),
              std::to_string(std::stoi(c.compared) - 7));
    EXPECT_EQ(text("select estoque from produtos where codigo=101"), c.stock);
  }
}

TEST_F(RecontaTest, ZeroAsksFirstAndNoStillSavesTheMinimum) {
  exec("insert into itenspedido (produto, vd, qtde, datavenda, empresa) values (101, 'V', 5, current_date, 1)");
  conexao.IB_TVKTAB.commitRetaining();
  dialogs.expectQuestion("Deseja zerar o estoque ?", DialogResult::No);
  recount("0", "8");
  EXPECT_EQ(adjustmentLines(), "V 5        1   \n");  // only the sale that was there
  EXPECT_EQ(minimum(), "8");
  dialogs.expectQuestion("Deseja zerar o estoque ?", DialogResult::Yes);
  recount("0", "8");
  EXPECT_EQ(shownAfter, "0");
}

TEST_F(RecontaTest, AnotherTerminalsAdjustmentIsNotRepeated) {
  // Both counted 7; the other terminal wrote its line after this one showed 10.
  recount("7", "5", [this] {
    exec("insert into itenspedido (produto, vd, qtde, datavenda, empresa, codpagto) values (101, 'V', 3, current_date, 1, 20)");
    conexao.IB_TVKTAB.commitRetaining();
  });
  EXPECT_EQ(shownBefore, "10");
  EXPECT_EQ(shownAfter, "7");
  EXPECT_EQ(text("select count(*) from itenspedido where produto=101"), "1");
}

TEST_F(RecontaTest, RefusalsWriteNothing) {
  struct Case {
    std::function<void()> setup;
    const char* count;
    const char* message;
    const char* minimum = "9";
  };
  const Case cases[] = {
      {[this] { exec("update condpagto set nome='Outra' where codigo=20"); }, "7",
       "Não existe uma condição de pagamento \"Acerto de Estoque\""},
      {[] {}, "sete", "Recontagem inválida: digite a quantidade contada, não negativa, com até 3 decimais."},
      // No shelf holds less than nothing, and no minimum is below it.
      {[] {}, "-3", "Recontagem inválida: digite a quantidade contada, não negativa, com até 3 decimais."},
      {[] {}, "7", "Quantidade mínima inválida: digite um número não negativo com até 3 decimais.", "-2"},
      {[this] {
         exec("update empresa set empresapadrao=null");
         conexao.empresa.close();
         conexao.empresa.open();
       },
       "7", "Defina a empresa"},
  };
  for (const Case& c : cases) {
    c.setup();
    dialogs.expectMessage(c.message);
    recount(c.count, c.minimum);
    EXPECT_EQ(adjustmentLines(), "") << c.message;
    EXPECT_EQ(minimum(), "5") << c.message;
    exec("update condpagto set nome='Acerto de estoque' where codigo=20");
  }
}

// The count is the task of whoever reaches the window (the products window's
// "Acerto", right O034): the right of operation control plays no part.
TEST_F(RecontaTest, EveryUserWhoReachesTheWindowCounts) {
  for (const char* o036 : {"N", "S"}) {
    SCOPED_TRACE(o036);
    exec("delete from itenspedido where codpagto=20");
    conexao.IB_TVKTAB.commitRetaining();
    setUserFlag("O036", o036);
    recount("7", "5");
    EXPECT_EQ(adjustmentLines().substr(0, 4), "V 3 ");
  }
}

TEST_F(RecontaTest, TheConditionIsFoundInAnyLetterCase) {
  exec("update condpagto set nome='ACERTO DE ESTOQUE' where codigo=20");
  recount("7", "5");
  EXPECT_EQ(adjustmentLines().substr(0, 4), "V 3 ");
}

// The recount on one workstation while another one sells: the counted
// balance is committed with the adjustment, and the balance the window shows
// holds no lock on the product.
class RecontaProcessesTest : public lumenar::test::ThroughServer<RecontaTest> {
 protected:
  // What the other workstation sees of the product and whether it can change its row.
  std::string otherWorkstation() {
    const std::string command = std::string(LUMENAR_SQL_PROBE) + " '" + server.name(file.path()) +
                                "' 'select estoque from produtos where codigo=101' "
                                "'update produtos set atualiza2=current_date where codigo=101' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    std::array<char, 512> buf{};
    while (pipe && fgets(buf.data(), buf.size(), pipe)) out += buf.data();
    if (pipe) pclose(pipe);
    return out;
  }
};

TEST_F(RecontaProcessesTest, TheCountIsCommittedAndTheShownBalanceLocksNothing) {
  std::string seen;
  recount("7", "5", {}, [&] { seen = otherWorkstation(); });
  EXPECT_EQ(shownAfter, "7");
  EXPECT_EQ(seen, "7\n1\n") << "the committed stock is the count, and a sale may change the product";
  // Only looking at the balance: opened and closed without a count.
  recount("", "5", {}, [&] { seen = otherWorkstation(); });
  EXPECT_EQ(seen, "7\n1\n");
}

}  // namespace
}  // namespace lumenar::sales::test
