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

// "Frete" and "Quantidade" typed on "Totais" stand through "Calcular"; the
// receivables' own freight, when they carry one, is the invoice's.
TEST_F(CalcularTest, TypedFreightAndVolumesStand) {
  exec("update notas set frete=15, qtde=7 where codigo=:k", {{"k", invoices.draftKey}});
  desk->BitBtn16Click();
  ASSERT_TRUE(invoices.computed);
  EXPECT_EQ(money("select frete from notas where codigo=:k"), d("15"));
  EXPECT_EQ(money("select qtde from notas where codigo=:k"), d("7"));
  EXPECT_EQ(money("select valornota from notas where codigo=:k"), d("55"));
  exec("update contarec set vlfrete=4 where codigo=1");
  desk->BitBtn16Click();
  EXPECT_EQ(money("select frete from notas where codigo=:k"), d("4"));
  EXPECT_EQ(money("select qtde from notas where codigo=:k"), d("7"));
}

TEST_F(CalcularTest, ReducedBasesAndIpiByWeightReachTheLineAndTheInvoice) {
  // Product 900's line: 2 units for 20,00 beside 901's 20,00 at CST 000; the
  // client is a final consumer, whose ICMS base takes the IPI in.
  exec("update empresa set empipi='S'");
  exec("update condpagto set oppag02='S'");
  struct Case {
    const char* what;
    const char* tributo;
    const char* reduction;  // VALORBASERN, per cent
    const char* calcipi;
    const char* ipireal;  // "R": the IPI is so many reais per kilogram
    const char* ipi;
    const char* peso;  // kilograms per unit
    const char* o077;  // the IPI weighed to the gram instead of the whole kilogram
    const char *icmsb, *icmsv, *ipib, *ipivl;
  } const cases[] = {
      {"CST 020, base reduced by 10 %", "020", "10", "N", "", "0", "0", "N", "18", "3.24", "0", "0"},
      {"CST 020 without its reduction", "020", "0", "N", "", "0", "0", "N", "20", "3.6", "0", "0"},
      {"IPI of 10 % on the price", "000", "0", "S", "", "10", "0", "N", "22", "3.96", "20", "2"},
      {"IPI by weight: 2,5 kg to the even whole kilogram", "000", "0", "S", "R", "2", "1.25", "N", "24", "4.32", "2",
       "4"},
      {"IPI by weight to the gram", "000", "0", "S", "R", "2", "1.25", "S", "25", "4.5", "2.5", "5"},
      {"IPI by weight, switch on, IPI not computed for the product", "000", "0", "N", "R", "2", "1.25", "S", "20",
       "3.6", "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    exec("update produtos set tributo=:t, valorbasern=:r, calcipi=:c, ipireal=:ir, ipi=:i, peso=:p where codigo=900",
         {{"t", std::string(c.tributo)},
          {"r", d(c.reduction)},
          {"c", std::string(c.calcipi)},
          {"ir", std::string(c.ipireal)},
          {"i", d(c.ipi)},
          {"p", d(c.peso)}});
    exec("update configura set o077=:o", {{"o", std::string(c.o077)}});
    conexao.IB_TVKTAB.commitRetaining();
    login->config.close();
    login->config.open();
    if (std::string(c.reduction) == "0" && std::string(c.tributo) == "020")
      dialogs.expectMessage(
          "Item cod.: 900 está definido como redução de ICMS e não foi informado a % de redução do cadastro do item");
    desk->BitBtn16Click();
    ASSERT_TRUE(invoices.computed);
    const auto item = [&](const char* column) {
      return money(std::string("select ") + column + " from itenspedido where pedido=500 and produto=900 and :k>0");
    };
    EXPECT_EQ(text("select tributo from itenspedido where pedido=500 and produto=900"), c.tributo);
    EXPECT_EQ(item("icmsb"), d(c.icmsb));
    EXPECT_EQ(item("icmsv"), d(c.icmsv));
    EXPECT_EQ(item("ipib"), d(c.ipib));
    EXPECT_EQ(item("ipivl"), d(c.ipivl));
    EXPECT_EQ(money("select ipi from notas where codigo=:k"), d(c.ipivl));
    EXPECT_EQ(money("select base from notas where codigo=:k"), d(c.icmsb) + d("20"));
    EXPECT_EQ(money("select icms from notas where codigo=:k"), d(c.icmsv) + d("3.6"));
    EXPECT_EQ(money("select valornota from notas where codigo=:k"), d("40") + d(c.ipivl));
  }
}

TEST_F(CalcularTest, LinesAlreadyInvoicedStayOutEvenWhenMarked) {
  // Order 500's product 902 went out on invoice 77; a mark of this terminal
  // left on it must not bring it into this invoice.
  exec("update itenspedido set selecionai=1, qtde2=5, total2=500, icmsv=null, itemcfop=null where pedido=500 and "
       "produto=902");
  conexao.IB_TVKTAB.commitRetaining();
  desk->BitBtn16Click();
  ASSERT_TRUE(invoices.computed);
  EXPECT_EQ(invoices.vcontaitens, 2);
  EXPECT_EQ(money("select totalpro from notas where codigo=:k"), d("40"));
  EXPECT_EQ(money("select icms from notas where codigo=:k"), d("7.20"));
  EXPECT_EQ(money("select qtde from notas where codigo=:k"), d("4"));
  EXPECT_EQ(count("select count(*) from itenspedido where produto=902 and (icmsv is not null or itemcfop is not null)"),
            0);
  EXPECT_EQ(count("select nota from itenspedido where pedido=500 and produto=902"), 77);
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
