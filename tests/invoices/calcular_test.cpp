// "Calcular" on the desk's draft: lines and header written in one unit, a
// refused or interrupted run writing nothing and leaving the invoice "not
// computed".
#include <string>

#include "tests/invoices/desk_fixture.h"

namespace lumenar::invoices::test {
namespace {

class CalcularTest : public DeskTest {
 protected:
  void SetUp() override {
    DeskTest::SetUp();
    exec("update empresa set destacaicms='S', regimetrib='3'");
    exec("update condpagto set oppag06='S', estado1='SP', icms1=18");
    exec("update produtos set tributo='000', icmsnf=18");
    exec("insert into cancelamotivo (codigo, tipo, nome, obs) values (80, 'Est', 'SP', 'SP 04,00 12,00 100 18,00 02,00')");
    conexao.IB_TVKTAB.commitRetaining();
    open();
    listAll();
    gotoTitle(1);
    desk->DBGrid1DblClick();
    desk->BitBtn1Click();
  }
  std::string header(const char* column) {
    return text(std::string("select ") + column + " from notas where codigo=:k", {{"k", invoices.draftKey}});
  }
  Decimal money(const std::string& sql) { return db::toDecimal(value(sql, {{"k", invoices.draftKey}}), 3); }
  static Decimal d(const char* t) { return *Decimal::parse(t); }
  std::int64_t linesComputed() { return count("select count(*) from itenspedido where icmsv is not null and selecionai=1"); }
};

TEST_F(CalcularTest, WritesLinesAndTotalsFromTheInvoiceCopies) {
  // A line cut on the invoice from 2 units to 1 is taxed and invoiced as 1.
  exec("update itenspedido set qtde2=1, total2=10 where pedido=500 and produto=901");
  desk->BitBtn16Click();
  EXPECT_TRUE(invoices.computed);
  EXPECT_EQ(money("select totalpro from notas where codigo=:k"), d("30"));
  EXPECT_EQ(money("select icms from notas where codigo=:k"), d("5.40"));
  EXPECT_EQ(money("select valornota from notas where codigo=:k"), d("30"));
  EXPECT_EQ(money("select qtde from notas where codigo=:k"), d("3"));
  EXPECT_EQ(money("select icmsv from itenspedido where pedido=500 and produto=901 and :k>0"), d("1.80"));
  EXPECT_EQ(text("select itemcfop from itenspedido where pedido=500 and produto=900"), "5102");
  EXPECT_EQ(invoices.vpardifal[0], *Decimal::parse("18"));
  EXPECT_EQ(invoices.vcontaitens, 2);
}

TEST_F(CalcularTest, ARefusedRunWritesNothing) {
  exec("delete from cancelamotivo where tipo='Est'");
  conexao.IB_TVKTAB.commitRetaining();
  dialogs.expectMessage("Não definiu DIFAL por estado. Verifique no cadastro da UF");
  desk->BitBtn16Click();
  EXPECT_FALSE(invoices.computed);
  EXPECT_EQ(linesComputed(), 0);
  EXPECT_EQ(header("valornota"), "");
}

TEST_F(CalcularTest, ALineInUseStopsTheWholeRun) {
  db::Database other("outro");
  other.setDatabaseName(file.path());
  other.open();
  db::execute(other.defaultTransaction(), "update itenspedido set obs='outro' where pedido=500 and produto=901");
  dialogs.expectMessage("Registro em uso por outro usuário. Tente novamente.");
  desk->BitBtn16Click();
  other.defaultTransaction().rollback();
  EXPECT_FALSE(invoices.computed);
  EXPECT_EQ(linesComputed(), 0);
  EXPECT_EQ(header("totalpro"), "");
}

TEST_F(CalcularTest, ChangesClearTheComputedState) {
  desk->BitBtn16Click();
  ASSERT_TRUE(invoices.computed);
  desk->ODesp.setChecked(true);
  EXPECT_FALSE(invoices.computed);
  desk->BitBtn16Click();
  desk->dnaturezaopExit();
  EXPECT_FALSE(invoices.computed);
}

}  // namespace
}  // namespace lumenar::invoices::test
