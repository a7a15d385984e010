// Tab "Comis." gives the typed commission to the lines of the current line's
// product group; tab "Resumo" sums cost, sale, purchase and returns.
#include "tests/sales/confirm_fixture.h"

namespace lumenar::sales::test {
namespace {

// Covers two tabs of the quote window that work on its lines as a whole. The commission test types
// a rate and reads back the stored lines to see which ones took it. The summary tests compare the
// boxes before and after the sum button, and check that a user without the right cannot reach the
// tab.
class CommissionSummaryTest : public ConfirmTest {
 protected:
  // An empty commission is turned into an empty text, because a null would void the joined text
  // and list would skip that line.
  std::string commissions() {
    return text("select list(produto || ':' || coalesce(comissao,''), ' ') from "
                "(select * from itensorca where orcamento=:o order by codigo)",
                {{"o", kQuote}});
  }
  std::string box(TFormvenda& w, int i) { return w.resumo[i]->text(); }
};

TEST_F(CommissionSummaryTest, TheTypedCommissionGoesToTheLinesOfTheSameGroupCode) {
  // Group 2 copies the name of group 1, so product 303 would wrongly get the new rate if groups
  // were matched by name.
  exec("insert into grupopro (codigo, nome, comissao) values (2, (select nome from grupopro where codigo=1), 7)");
  product(303, "Mesmo nome de grupo", {"1", "1", "1", "1", "1", "1"});
  exec("update produtos set grupo=2 where codigo=303");
  exec("update produtos set grupo=1 where codigo in (101, 102)");
  quote(kThree, {{kCimento, "1", "10"}, {kAreia, "2", "3"}, {303, "1", "1"}});
  exec("update itensorca set comissao=3 where orcamento=:o", {{"o", kQuote}});
  conexao.IB_TVKTAB.commitRetaining();
  TFormvenda& w = open(kQuote);
  ASSERT_TRUE(w.pgitens.userSelectPage(w.tscomis));
  ASSERT_EQ(w.qitensorca.fieldByName("PRODUTO").asInt64(), kCimento);
  EXPECT_EQ(w.edcomissaoitem.text(), "3,00");

  // Not a number, just above the upper limit, and below zero; the lines must keep their 3.00 each
  // time.
  for (const char* refused : {"abc", "100,01", "-1"}) {
    w.edcomissaoitem.setText(refused);
    dialogs.expectMessage("A comissão deve ser um número de 0 a 100.");
    EXPECT_TRUE(w.btaplicagrupo.userClick()) << refused;
    EXPECT_EQ(commissions(), "101:3.00 102:3.00 303:3.00") << refused;
  }
  w.edcomissaoitem.setText("2,5");
  dialogs.expectMessage("Comissão aplicada em todos os itens desse grupo");
  EXPECT_TRUE(w.btaplicagrupo.userClick());
  EXPECT_EQ(commissions(), "101:2.50 102:2.50 303:3.00") << "a group of the same name is another group";
}

TEST_F(CommissionSummaryTest, SomarShowsCostSaleAndReturnMargins) {
  setUserFlag("O020", "S");
  quote(kThree, {{kCimento, "12.5", "12"}, {kAreia, "2", "4", "D"}});
  TFormvenda& w = open(kQuote);
  ASSERT_TRUE(w.pgitens.userSelectPage(w.tsresumo));
  // Four boxes reading 0,00 run together: opening the tab computes nothing, the button does.
  EXPECT_EQ(box(w, 5) + box(w, 6) + box(w, 7) + box(w, 8), "0,000,000,000,00");
  typed("TIPOPR").setAsString("R");
  // Taken as a percentage, -10 would leave a sale of 135,00; as an amount it leaves the 140,00
  // used below.
  typed("DESCONTO").setAsInteger(-10);  // an amount off the order
  EXPECT_TRUE(w.btsomar.userClick());
  EXPECT_EQ(box(w, 0), "100,00");
  // 12.5 x 12; the returned line, 2 x 4 = 8,00, is kept out of the sale and shown in box 4.
  EXPECT_EQ(box(w, 1), "150,00");
  EXPECT_EQ(box(w, 3), "6,00");
  EXPECT_EQ(box(w, 4), "8,00");
  EXPECT_EQ(box(w, 6), "50,00");
  EXPECT_EQ(box(w, 8), "33,33");
  EXPECT_EQ(box(w, 7), "40,00") << "the sale net of the order's 10,00 discount";
  EXPECT_EQ(box(w, 2), "79,00");
  EXPECT_EQ(box(w, 5), "77,22") << "(140 / 79 - 1) x 100";
}

TEST_F(CommissionSummaryTest, ResumoIsRefusedWithoutTheMarginsRight) {
  setUserFlag("O020", "N");
  quote(kThree, {{kCimento, "1", "10"}});
  TFormvenda& w = open(kQuote);
  dialogs.expectMessage("Opção não permitida");
  w.pgitens.userSelectPage(w.tsresumo);
  // The refusal must also leave the user on the items tab, not just show the message.
  EXPECT_EQ(w.pgitens.activePage(), &w.tsitens);
}

}  // namespace
}  // namespace lumenar::sales::test
