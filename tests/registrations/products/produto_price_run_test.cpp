// "Atualiza" of the page "Alterar Preços": the value run with its "Cálculo"
// and "Campos", the columns set alike, the list's filters, the questions and
// what a locked product or a wrong value does to the run.
#include "platform/db/database.h"
#include "tests/registrations/products/produto_fixture.h"
#include "tests/support/test_db.h"

namespace lumenar::registrations::test {
namespace {

using forms::DialogResult;
constexpr const char* kDone = "Produtos atualizados !!";

// Every product starts from the same figures, so a test can work out the result of a run by hand.
// The tests then read products 1, 2, 5 and 8 as samples of the list.
class PriceRunTest : public ProductsTest {
 protected:
  void SetUp() override {
    ProductsTest::SetUp();
    exec("update produtos set precotabela=50, desc1=10, frete=3, desc5=1, desc6=2, desc7=3, codbarra1=null");
    // Product 1 alone gets a first barcode, this classification and a second barcode "1500", so
    // the filters and the "only where empty" rule can tell it from product 2.
    exec("update produtos set codbarra2='1500', classificacaofiscal='2523.29.10', codbarra1='789' where codigo=1");
    exec("update produtos set codbarra2='2' where codigo=2");
    // The commit comes after the updates, so the runs and any second connection start from settled
    // rows.
    conexao.IB_TVKTAB.commitRetaining();
  }
  // Returns a reference, so it checks with EXPECT: the ASSERT macros of GoogleTest compile only in
  // functions that return void.
  TFormproduto& page(std::int64_t user = kAna) {
    TFormproduto& f = open(user);
    EXPECT_TRUE(f.frameproduto.userSelectPage(TFormproduto::kAlterarPrecos));
    return f;
  }
  // Appending an empty text turns a number into text with the column's own decimals, which is why
  // the expected values read "45.00" but "7.0000". The expression may itself join several columns.
  std::string col(const char* expr, std::int64_t code) { return productText((std::string(expr) + "||''").c_str(), code); }
};

TEST_F(PriceRunTest, TheValueRunChangesTheChosenColumnOfEveryListedProduct) {
  struct Case {
    const char* what;
    std::function<void(TFormproduto&)> choose;
    const char* typed;
    const char* expr;
    const char* product2;
  };
  // The cases share one window and one database, so order matters: the fifth still finds the
  // 7.0000 that the fourth wrote to desc5. By the results, opc1 adds, opc2 takes off and opc3
  // fixes: 50 less 10 % is 45.00, 3 plus "2,5" is 5.50. The ndesc index counts from 0, so index 4
  // writes desc5 and index 6 takes desc7 from 3 to 4.00.
  const Case cases[] = {
      {"table price less 10 %", [](TFormproduto& f) { f.op1.userClick(); f.opc2.userClick(); f.rp.setChecked(true); },
       "10", "precotabela", "45.00"},
      {"DESC1 less 10 %", [](TFormproduto& f) { f.op2.userClick(); f.ndesc.setItemIndex(0); f.opc2.userClick(); f.rp.setChecked(true); },
       "10", "desc1", "9.00"},
      {"freight plus 2.5", [](TFormproduto& f) { f.op5.userClick(); f.opc1.userClick(); f.rp.setChecked(false); },
       "2,5", "frete", "5.50"},
      {"slot $ fixed", [](TFormproduto& f) { f.op2.userClick(); f.ndesc.setItemIndex(4); f.opc3.userClick(); },
       "7", "desc5||' '||desc6", "7.0000 2.00"},
      {"slot 6 plus 1", [](TFormproduto& f) { f.op2.userClick(); f.ndesc.setItemIndex(6); f.opc1.userClick(); f.rp.setChecked(false); },
       "1", "desc7||' '||desc5", "4.00 7.0000"},
      {"barcode 1 only where empty", [](TFormproduto& f) { f.op16.userClick(); }, "SEM GTIN",
       "codbarra1", "SEM GTIN"},
  };
  TFormproduto& f = page();
  for (const Case& c : cases) {
    c.choose(f);
    f.vl1.setText(c.typed);
    // The expected dialog is queued before the click, because the message comes up while the click
    // is still running.
    dialogs.expectMessage(kDone);
    ASSERT_TRUE(f.BitBtn27.userClick()) << c.what;
    EXPECT_EQ(col(c.expr, 2), c.product2) << c.what;
  }
  EXPECT_EQ(col("codbarra1", 1), "789") << "a barcode already there stays";
  // Checked first, so that the click on opc3 has something to clear.
  f.rp.setChecked(true);
  ASSERT_TRUE(f.opc3.userClick());
  EXPECT_FALSE(f.rp.enabled() || f.rp.checked()) << "\"Fixar\" clears and disables \"Em %\"";
  EXPECT_EQ(col("etiqueta||' '||atualiza1", 2), "9999 " + toIso(today())) << "recomputed and marked for labels";
}

TEST_F(PriceRunTest, FiltersQuestionsAndRefusals) {
  TFormproduto& f = page();
  f.op5.userClick();
  // Barcode range in character order: "1500" lies within "100".."199", "2" does not.
  f.cb1.setText("100");
  f.cb2.setText("199");
  f.vl1.setText("1");
  // No mode was chosen, so this also shows how the page starts: adding an amount, 3 + 1 = 4.00,
  // where 1 % would give 3.03.
  dialogs.expectMessage(kDone);
  ASSERT_TRUE(f.BitBtn27.userClick());
  EXPECT_EQ(col("frete", 1) + " " + col("frete", 2), "4.00 3.00");
  // Only the lower bound is emptied; cb2 keeps "199" for the rest of the test.
  f.cb1.setText("");
  // Typed without dots, yet it finds product 1, stored as "2523.29.10", whose freight goes from
  // 4.00 to 5.00.
  f.edclafis.setText("25232910");
  dialogs.expectMessage(kDone);
  ASSERT_TRUE(f.BitBtn27.userClick());
  EXPECT_EQ(col("frete", 1) + " " + col("frete", 2), "5.00 3.00");
  f.edclafis.setText("");

  // "0" asks once: No changes nothing.
  f.vl1.setText("0");
  dialogs.expectQuestion("Valor está 0 deseja realmente continuar ?", DialogResult::No);
  ASSERT_TRUE(f.BitBtn27.userClick());
  // Not a number: refused before anything is written.
  f.vl1.setText("abc");
  dialogs.expectMessage("Valor inválido em Frete: digite um número.");
  ASSERT_TRUE(f.BitBtn27.userClick());
  // Turns the page to the margin run, which reads vl2 instead of vl1; the message names the field
  // at fault.
  f.rmm.userClick();
  f.vl2.setText("1x");
  dialogs.expectMessage("Valor inválido em MargM: digite um número.");
  ASSERT_TRUE(f.BitBtn27.userClick());
  // Product 8 was outside both filtered runs, so a write by any of the refused ones would show
  // here.
  EXPECT_EQ(col("frete", 8), "3.00");

  // An empty list: done at once.
  f.rvl.userClick();
  f.vl1.setText("1");
  f.vdbfornece.setKeyValue(std::int64_t{2});
  dialogs.expectMessage(kDone);
  ASSERT_TRUE(f.BitBtn27.userClick());
  EXPECT_EQ(col("frete", 8), "3.00");
}

// The tax code joins the leading codes of the two chosen names: "0" from 801 and "00" from 803
// give "000". The keys themselves go to codsto and codstt.
TEST_F(PriceRunTest, SitTribWritesTheComposedCodeAndTheKeys) {
  exec("insert into cancelamotivo (codigo, nome, tipo) values (801, '0 - Nacional', 'Sto')");
  exec("insert into cancelamotivo (codigo, nome, tipo) values (803, '00 - Tributada integralmente', 'Stt')");
  TFormproduto& f = page();
  f.rsittrib.userClick();
  f.vl6o.setKeyValue(std::int64_t{801});
  f.vl6t.setKeyValue(std::int64_t{803});
  dialogs.expectMessage(kDone);
  ASSERT_TRUE(f.BitBtn27.userClick());
  EXPECT_EQ(col("tributo||' '||codsto||' '||codstt", 5), "000 801 803");
  // The value run leaves 9999 here; this one leaves the label count empty or zero.
  EXPECT_EQ(col("coalesce(etiqueta,0)", 5), "0") << "no recomputation";
}

TEST_F(PriceRunTest, ALockedProductAnsweredNoIsSkippedAndCounted) {
  db::Database other;
  other.setDatabaseName(file.path());
  other.open();
  // Left uncommitted on purpose: the open transaction holds row 2, so the run's own update of it
  // conflicts.
  db::execute(other.defaultTransaction(), "update produtos set nome='Em uso' where codigo=2");
  TFormproduto& f = page();
  f.op5.userClick();
  f.vl1.setText("1");
  dialogs.expectQuestion("Item n.2 com problema pra atualizar, tentar novamente ?", DialogResult::No)
      .expectMessage("Produtos atualizados !!\n1 produtos em uso por outro usuário não foram atualizados.");
  ASSERT_TRUE(f.BitBtn27.userClick());
  other.defaultTransaction().rollback();
  EXPECT_EQ(col("frete", 1) + " " + col("frete", 2), "4.00 3.00");
}

// The run takes the page's right (O022 not 'N'), whatever the record's edit
// rule O043 says: "1-Nunca", "3-Não editar preços" and an empty rule run too.
TEST_F(PriceRunTest, TheRunTakesThePagesRightOnly) {
  struct Case {
    const char *o022, *o043;
    bool runs;
  } const cases[] = {{"S", "0", true}, {"S", "1", true}, {"S", "3", true}, {"", "", true}, {"N", "0", false}};
  // Follows the expected freight through the rounds: each permitted run adds 1, so it climbs from
  // 3 to 7 and the refused last round must still read 7.00.
  int freight = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("O022 '") + c.o022 + "' O043 '" + c.o043 + "'");
    // The page is opened before the rights change, so the refusal has to come from the click on
    // the run and not from the page.
    TFormproduto& f = page();
    setFlag(kAna, "O022", c.o022);
    setFlag(kAna, "O043", c.o043);
    logIn(kAna);
    f.op5.userClick();
    f.vl1.setText("1");
    dialogs.expectMessage(c.runs ? kDone : "Acesso não permitido. Acesso 22");
    ASSERT_TRUE(f.BitBtn27.userClick());
    if (c.runs) ++freight;
    EXPECT_EQ(col("frete", 2), std::to_string(freight) + ".00");
    // Gives the right back, or the next round could not enter the page.
    setFlag(kAna, "O022", "S");
  }
}

}  // namespace
}  // namespace lumenar::registrations::test
