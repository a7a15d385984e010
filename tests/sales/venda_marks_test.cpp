// The delivery and deposit marks of the items page: every line or the
// current one, listed by letter on the "Entregar" sub-tabs; another quote's
// lines never change.
#include "platform/base/datetime.h"
#include "tests/sales/confirm_fixture.h"

namespace lumenar::sales::test {
namespace {

class MarksTest : public ConfirmTest {
 protected:
  static constexpr std::int64_t kOther = 701;
  // product:letter:date:deposit of each line, in entry order.
  std::string marks(std::int64_t code = kQuote) {
    return text(
        "select list(produto || ':' || coalesce(ree,'') || ':' || coalesce(dtentrega,'') || ':' || "
        "trim(coalesce(deposito,'')), ' ') from (select * from itensorca where orcamento=:o order by codigo)",
        {{"o", code}});
  }
  TFormvenda& opened() {
    quote(kThree, {{kCimento, "1", "10"}, {kAreia, "2", "3", "V", "ree='T'"}, {kCimento, "3", "10", "V", "ree='F'"}});
    quote(kThree, {{kAreia, "1", "3", "V", "ree='T'"}}, "", kOther);
    TFormvenda& w = open(kQuote);
    w.pgitens.setActivePage(&w.tsitens);
    return w;
  }
  void yes(const std::string& mark) { dialogs.expectQuestion("Definir " + mark + " em todos os itens ?", forms::DialogResult::Yes); }
  void no(const std::string& mark) { dialogs.expectQuestion("Definir " + mark + " em todos os itens ?", forms::DialogResult::No); }
};

TEST_F(MarksTest, TransportTakesATypedDateAndArrivalNoticeToday) {
  TFormvenda& w = opened();
  const std::string now = toIso(today());
  ASSERT_EQ(w.qitensorca.fieldByName("PRODUTO").asInt64(), kCimento);

  dialogs.expectInput("31/02/2030", "Cimento").expectMessage("'31/02/2030' não é uma data válida");
  EXPECT_TRUE(w.btentregas.userClick());
  dialogs.expectInputCancel();
  EXPECT_TRUE(w.btentregas.userClick());
  EXPECT_EQ(marks(), "101:R:: 102:T:: 101:F::") << "a refused date and Cancel mark nothing";

  dialogs.expectInput("20/12/2030");
  yes("Transporte");
  EXPECT_TRUE(w.btentregas.userClick());
  EXPECT_EQ(marks(), "101:T:2030-12-20: 102:T:2030-12-20: 101:T:2030-12-20:");

  no("Aguardar Aviso");
  EXPECT_TRUE(w.btaviso.userClick());
  EXPECT_EQ(marks(), "101:F:" + now + ": 102:T:2030-12-20: 101:T:2030-12-20:") << "No: the current line alone";
  yes("Aguardar Aviso");
  EXPECT_TRUE(w.btaviso.userClick());
  EXPECT_EQ(marks(), "101:F:" + now + ": 102:F:" + now + ": 101:F:" + now + ":") << "the dates reset to today";
  EXPECT_EQ(marks(kOther), "102:T::");
}

TEST_F(MarksTest, TheDeliverySubTabsListByLetterAndTurnLinesBackToPickUp) {
  TFormvenda& w = opened();
  ASSERT_TRUE(w.pgitens.userSelectPage(w.tsentregar));
  EXPECT_EQ(w.pgentrega.activePage(), &w.tsentrega);
  ASSERT_EQ(w.dbentregar.rowCount(), 1);
  EXPECT_EQ(w.qitensorca.fieldByName("PRODUTO").asInt64(), kAreia);
  ASSERT_TRUE(w.pgentrega.userSelectPage(w.tsaviso));
  EXPECT_EQ(w.dbaguardar.rowCount(), 1);
  ASSERT_TRUE(w.pgentrega.userSelectPage(w.tsentrega));

  yes("Retira");
  EXPECT_TRUE(w.dbentregar.userDblClickRow(0));
  EXPECT_EQ(marks(), "101:R:: 102:R:" + toIso(today()) + ": 101:F::") << "Yes turns back the \"T\" lines only";
  EXPECT_EQ(w.dbentregar.rowCount(), 0) << "the sub-tab still lists its letter";
  EXPECT_EQ(marks(kOther), "102:T::");

  ASSERT_TRUE(w.pgentrega.userSelectPage(w.tsretira));
  EXPECT_EQ(w.dbretira.rowCount(), 2);
  ASSERT_TRUE(w.pgentrega.userSelectPage(w.tsaviso));
  no("Retira");
  EXPECT_TRUE(w.dbaguardar.userDblClickRow(0));
  EXPECT_EQ(marks(), "101:R:: 102:R:" + toIso(today()) + ": 101:R:" + toIso(today()) + ":");

  ASSERT_TRUE(w.pgitens.userSelectPage(w.tsitens));
  EXPECT_EQ(w.dbitensorca.rowCount(), 3) << "the items tab lists every line again";
}

TEST_F(MarksTest, TheDepositMarkFlipsOneLineOrAllFromTheCurrentOne) {
  TFormvenda& w = opened();
  exec("update itensorca set deposito='S' where orcamento=:o and produto=101 and qtde=1", {{"o", kQuote}});
  exec("update itensorca set deposito='S' where orcamento=:o", {{"o", kOther}});
  conexao.IB_TVKTAB.commitRetaining();
  ASSERT_TRUE(w.pgitens.userSelectPage(w.tsdep));
  EXPECT_TRUE(w.dbdep.userTitleClick(1));
  EXPECT_EQ(marks(), "101:R::S 102:T:: 101:F::") << "another column's title does nothing";
  ASSERT_EQ(w.qitensorca.fieldByName("DEPOSITO").asString(), "S");
  EXPECT_TRUE(w.dbdep.userTitleClick(0));
  EXPECT_EQ(marks(), "101:R:: 102:T:: 101:F::") << "from a marked line every line is cleared";
  EXPECT_TRUE(w.dbdep.userDblClickRow(1));
  EXPECT_EQ(marks(), "101:R:: 102:T::S 101:F::");
  EXPECT_TRUE(w.dbdep.userDblClickRow(1));
  EXPECT_EQ(marks(), "101:R:: 102:T:: 101:F::");
  EXPECT_EQ(marks(kOther), "102:T::S");
}

}  // namespace
}  // namespace lumenar::sales::test
