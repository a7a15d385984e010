// A batch settled at the cash desk and one of its titles reversed there: the
// title gives back its own share of the batch's entries, on the accounts its
// money went through, and the others keep theirs; every title reversed gives
// back the whole. Receipts and payments alike, in either order.
#include <vector>

#include "tests/finance/cash/settle_fixture.h"

namespace lumenar::finance::test {
namespace {

using forms::DialogResult;

constexpr const char* kReason = "Desistência";

class BatchReversalTest : public SettleTest {
 protected:
  void SetUp() override {
    SettleTest::SetUp();
    exec("insert into cancelamotivo (codigo, tipo, nome) values (71, 'Ped', :n)", {{"n", std::string(kReason)}});
    exec("delete from caixa where codigo=3001");  // 1001's money is the batch's alone
    conexao.IB_TVKTAB.commitRetaining();
  }
  // "Estorno" of one title at the desk: marked alone, a reason, "Ok".
  void reverse(bool receivable, std::int64_t title) {
    if (receivable)
      mark({title});
    else
      markPayables({title});
    dialogs.expectMessage("Documento cancelado a baixa");
    withDesk([&](TFormcaixa& w) {
      ASSERT_TRUE(w.PageCaixa.userSelectPage(receivable ? 0 : 1));
      ASSERT_TRUE((receivable ? w.btnestorno : w.btnestornop).userClick());
      ASSERT_TRUE((receivable ? w.dbmotivo : w.dbmotivo2).userSelectText(kReason));
      ASSERT_TRUE((receivable ? w.BitBtn40 : w.BitBtn43).userClick());
    });
  }
  // What the reversals gave back to the title, amount@bank in entry order.
  std::string givenBack(std::int64_t title, bool receivable) {
    return text(std::string("select list(m || '@' || banco, ' ') from (select ") + (receivable ? "debito" : "credito") +
                    " m, banco from caixa where registro=:t and motivo=71 order by codigo)",
                {{"t", title}});
  }
  std::string held(bool receivable) {
    return money(receivable ? "select sum(credito - debito) from caixa where codigo not between 3001 and 3004"
                            : "select sum(debito - credito) from caixa where codigo not between 3001 and 3004");
  }
};

// Receivables 1001 (100,00 + 1,00 interest) and 1002 (100,00 + 4,00) received
// together: 105,00 on the first bank, the difference classified on the second.
TEST_F(BatchReversalTest, OneReceiptOfABatchGivesBackItsShare) {
  struct Case {
    std::vector<std::int64_t> order;
    std::vector<const char*> given;  // per title of the order
    std::vector<const char*> held;   // what the cash holds after each reversal
  } const cases[] = {
      {{1002, 1001}, {"4.00@1 100.00@2", "101.00@1"}, {"101,00", "0,00"}},
      {{1001, 1002}, {"101.00@1", "4.00@1 100.00@2"}, {"104,00", "0,00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order.front());
    exec("delete from caixa where codigo not between 3001 and 3004");
    exec("update contarec set baixa=null, codcaixa=null where codigo in (1001, 1002)");
    mark({1001, 1002});
    receive([&](TFrmRecebeCx& d) {
      ASSERT_TRUE(d.vbco.userSelectText("Banco da Praça"));
      ASSERT_TRUE(d.rvlcre.userType("105,00"));
      dialogs.expectMessage(kLess);
      ASSERT_TRUE(d.BitBtn1.userClick());
      ASSERT_TRUE(d.vbco.userSelectText("Banco Dois"));
      dialogs.expectQuestion(kPrintQuestion, DialogResult::No);
      ASSERT_TRUE(d.BitBtn1.userClick());
    });
    ASSERT_EQ(held(true), "205,00");
    for (std::size_t i = 0; i < c.order.size(); ++i) {
      reverse(true, c.order[i]);
      EXPECT_EQ(givenBack(c.order[i], true), c.given[i]);
      EXPECT_EQ(held(true), c.held[i]);
      EXPECT_EQ(baixa(c.order[i]), "");
    }
  }
}

// Payables 2001 (100,00) and 2002 (50,00) paid in one entry of 150,00.
TEST_F(BatchReversalTest, OnePaymentOfABatchGivesBackItsShare) {
  struct Case {
    std::vector<std::int64_t> order;
    std::vector<const char*> given;
    std::vector<const char*> held;
  } const cases[] = {
      {{2001, 2002}, {"100.00@1", "50.00@1"}, {"50,00", "0,00"}},
      {{2002, 2001}, {"50.00@1", "100.00@1"}, {"100,00", "0,00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order.front());
    exec("delete from caixa where codigo not between 3001 and 3004");
    exec("update contapag set baixa=null, codcaixa=null where codigo in (2001, 2002)");
    markPayables({2001, 2002});
    inDialog([&](TFrmRecebeCx& d) { ASSERT_TRUE(d.BitBtn1.userClick()); });
    dialogs.expectMessage("Baixa efetuada !!");
    withDesk([](TFormcaixa& w) {
      ASSERT_TRUE(w.PageCaixa.userSelectPage(1));
      ASSERT_TRUE(w.btnbaixap.userClick());
    });
    ASSERT_EQ(held(false), "150,00");
    for (std::size_t i = 0; i < c.order.size(); ++i) {
      reverse(false, c.order[i]);
      EXPECT_EQ(givenBack(c.order[i], false), c.given[i]);
      EXPECT_EQ(held(false), c.held[i]);
    }
  }
}

}  // namespace
}  // namespace lumenar::finance::test
