// The products window's price work: the click on the cost, the price and
// margin boxes of "Valores", the barcode warnings, the right to the page
// "Alterar Preços" and the restore of prices from a backup copy.
#include <filesystem>
#include <fstream>

#include "platform/base/datetime.h"
#include "platform/db/database.h"
#include "registrations/costs/formindice.h"
#include "tests/registrations/products/produto_fixture.h"
#include "tests/support/test_db.h"

namespace lumenar::registrations::test {
namespace {

constexpr const char* kEditPrices = "Não tem permissão para alterar preços, veja opção 43 do perfil";
// Ends in a space because the barcode in question is appended to it.
constexpr const char* kDuplicate =
    "Código de barras já existe, Verifique os itens já cadastrado pesquisando o código de barras ";

// Two views of product 2 are compared here: field() reads the window's own record, posted or not,
// while stored() reads the row from the database. A test that mixes them up can pass on a value
// that was never written.
class PricesTest : public ProductsTest {
 protected:
  // Product 2 on "Valores", the panel open: table price 100 with -10 % and
  // 5 % (94.5) and 10 % of commission charges, margins 50, 20 and 0.
  TFormproduto& values(std::int64_t user = kAna) {
    // The discounts apply in turn and carry their sign: 100 less 10 % is 90, plus 5 % is 94.5. The
    // stored cost of 80 matches none of the computed ones, so a recalculation always shows.
    exec(
        "update produtos set precotabela=100, desc1=-10, desc2=5, enccomissao=10, margem1=50, margem2=20, margem3=0, "
        "decimaisv1=3, custo=80 where codigo=2");
    conexao.IB_TVKTAB.commitRetaining();
    TFormproduto& f = open(user);
    standOn(2);
    // The record goes into edit first, then the page is chosen, and only then does btnedpro2 open
    // its panel.
    EXPECT_TRUE(f.btnedpro.userClick());
    EXPECT_TRUE(f.frameproduto.userSelectPage(TFormproduto::kValores));
    EXPECT_TRUE(f.btnedpro2.userClick());
    return f;
  }
  db::Field& field(const char* column) { return conexao.produtos.fieldByName(column); }
  std::string stored(const char* column) { return productText((std::string(column) + "||''").c_str(), 2); }
};

TEST_F(PricesTest, TheCostClickPricesTheProductFromItsMargins) {
  TFormproduto& f = values();
  ASSERT_TRUE(f.dbcusto.userClick());
  // 94.5 with 10 % of commission charges.
  EXPECT_EQ(stored("custo"), "103.95");
  // Each price is the cost raised by its margin: 103.95 x 1.5 = 155.925, x 1.2 = 124.74, and a
  // margin of 0 leaves 103.95.
  EXPECT_EQ(stored("valor1||' '||valor2||' '||valor3"), "155.9250 124.74 103.95");
  EXPECT_EQ(field("ATUALIZA2").asDate(), today());
  // An empty caption means no lock was met; a refused write shows "Bloq. 2" here.
  EXPECT_EQ(f.regbloq.caption(), "");
  EXPECT_EQ(conexao.produtos.state(), db::DataSetState::Edit) << "the page goes on editing";

  // A price typed gives its margin; a margin typed its price, ties to even.
  ASSERT_TRUE(f.DBEdit4x[1]->userType("130"));
  // Moving to this box leaves the second price, and leaving is what computes: 130 / 103.95 =
  // 1.2506, so margin 2 becomes 25.06.
  ASSERT_TRUE(f.dbm0x[2]->userType("10"));
  EXPECT_EQ(field("MARGEM2").asDecimal(), *Decimal::parse("25.06"));
  ASSERT_TRUE(f.dbm0x[0]->setFocus());
  EXPECT_EQ(field("VALOR3").asDecimal(), *Decimal::parse("114.34")) << "103.95 x 1.1 = 114.345";
  // A box left as it was changes nothing.
  field("VALOR1").setAsDecimal(Decimal::fromInt(1));
  // Margin 1 had the focus but nothing was typed, so the 1 put into VALOR1 survives; a
  // recalculation from 50 % would have brought back 155.925.
  ASSERT_TRUE(f.DBEdit4x[4]->setFocus());
  EXPECT_EQ(field("VALOR1").asDecimal(), Decimal::fromInt(1));
  ASSERT_TRUE(f.btsalvar2.userClick());
  // Until the save these two values were checked in the window only; now they are read from the
  // row.
  EXPECT_EQ(stored("margem2||' '||valor3"), "25.06 114.34");
}

TEST_F(PricesTest, AjusteManualSettlesANewTablePriceInTheDialog) {
  TFormproduto& f = values();
  // The handler must be set before the click on btajuste: the dialog is modal, so the handler
  // plays the user while that click is still running.
  app.setModalHandler("TFormindice", [](forms::Form& form) {
    auto& d = dynamic_cast<TFormindice&>(form);
    EXPECT_EQ(d.lnprod.caption().rfind("2 ", 0), 0u) << "the product on screen";
    EXPECT_EQ(d.ednovopretab.text(), "100,00") << "its table price proposed";
    ASSERT_TRUE(d.ednovopretab.userType("200"));
    ASSERT_TRUE(d.edprescusat.setFocus());
    // 200 less 10 % is 180, plus 5 % is 189. The 10 % of commission charges stays out here, unlike
    // in the click on the cost, which would have given 207.90.
    EXPECT_EQ(d.edprescusat.text(), "189,00");
    ASSERT_TRUE(d.btalterar.userClick());
  });
  ASSERT_TRUE(f.btajuste.userClick());
  EXPECT_EQ(stored("custo||' '||precotabela"), "189.00 200.00");
  // The margins of 50 and 20 now work on the cost of 189: 283.50 and 226.80.
  EXPECT_EQ(stored("valor1||' '||valor2"), "283.5000 226.80");
  EXPECT_EQ(field("CUSTO").asDecimal(), *Decimal::parse("189")) << "the window shows what was written";

  // The dialog opens as the page's "Editar" does: not for "1-Nunca" nor
  // "3-Não editar preços"; an empty rule leaves "Editar" and it open.
  const std::pair<const char*, bool> rules[] = {{"3", false}, {"1", false}, {"", true}};
  for (const auto& [rule, opens] : rules) {
    SCOPED_TRACE(std::string("O043 '") + rule + "'");
    setFlag(kAna, "O043", rule);
    // A new window is opened for each rule, after the flag is set.
    TFormproduto& g = open();
    standOn(2);
    ASSERT_TRUE(g.frameproduto.userSelectPage(TFormproduto::kValores));
    bool shown = false;
    // Replaces the handler of the first part. It only notes that the dialog appeared and leaves
    // through btmanter, so the table price must stay at 200.00.
    app.setModalHandler("TFormindice", [&](forms::Form& form) {
      shown = true;
      ASSERT_TRUE(dynamic_cast<TFormindice&>(form).btmanter.userClick());
    });
    // The click succeeds even when the rule forbids the dialog; the refusal shows as a message.
    if (!opens) dialogs.expectMessage(kEditPrices);
    ASSERT_TRUE(g.btajuste.userClick());
    EXPECT_EQ(shown, opens);
    EXPECT_EQ(stored("precotabela"), "200.00") << "as the first adjustment left it";
  }
}

// With no cost there is nothing to divide the price by, so the margin cannot be derived and must
// stay. The two values of 50 are unrelated: one is the margin from the set-up, the other the price
// typed.
TEST_F(PricesTest, APriceTypedWithoutCostKeepsItsMargin) {
  TFormproduto& f = values();
  field("CUSTO").setAsDecimal(Decimal());
  ASSERT_TRUE(f.DBEdit4x[0]->userType("50"));
  ASSERT_TRUE(f.dbm0x[0]->setFocus());
  EXPECT_EQ(field("MARGEM1").asDecimal(), Decimal::fromInt(50));
  EXPECT_EQ(field("VALOR1").asDecimal(), Decimal::fromInt(50));
}

// The other connection keeps row 2 locked throughout, so the retry answered with Yes fails as
// well. The run then gives up with a message instead of asking again.
TEST_F(PricesTest, ACostTheDatabaseRefusesLeavesTheRowAsItWas) {
  TFormproduto& f = values();
  db::Database other;
  other.setDatabaseName(file.path());
  other.open();
  db::execute(other.defaultTransaction(), "update produtos set nome='Em uso' where codigo=2");
  dialogs.expectQuestion("Item n.2 com problema pra atualizar, tentar novamente ?", forms::DialogResult::Yes)
      .expectMessage("Prod. 2");
  ASSERT_TRUE(f.dbcusto.userClick());
  EXPECT_EQ(f.regbloq.caption(), "Bloq. 2");
  other.defaultTransaction().rollback();
  // 80 is the cost written by values(); valor1 is also still the price from before the click.
  EXPECT_EQ(stored("custo||' '||valor1"), "80.00 45.0000");
  EXPECT_EQ(field("CUSTO").asDecimal(), Decimal::fromInt(80)) << "nothing computed stays in the window";
}

TEST_F(PricesTest, BarcodesAreCheckedAsTheyAreLeft) {
  // This code has a correct check digit, so typing it into product 1 can only raise the duplicate
  // warning.
  exec("update produtos set codbarra1='7893000200203' where codigo=2");
  // Two products share "SEM GTIN", so typing it a third time shows that this text is exempt from
  // both the duplicate and the digit check.
  exec("update produtos set codbarra1='SEM GTIN' where codigo in (3, 4)");
  conexao.IB_TVKTAB.commitRetaining();
  TFormproduto& f = open();
  standOn(1);
  ASSERT_TRUE(f.btnedpro.userClick());
  ASSERT_TRUE(f.btnedpro1.userClick());
  // Any other box will do: the check runs when the barcode box loses the focus, so each step types
  // and then moves here.
  forms::Control& other = *f.findControl("dbCODBARRA3");

  dialogs.expectMessage(std::string(kDuplicate) + "7893000200203");
  ASSERT_TRUE(f.dbcodbar1->userType("7893000200203"));
  ASSERT_TRUE(other.setFocus());
  // The EAN-13 check digit is wrong: the first twelve digits weigh 17 + 3 x 10 = 47, which calls
  // for a 3, not a 4.
  dialogs.expectMessage("Código de barras inválido");
  ASSERT_TRUE(f.dbcodbar1->userType("7891000100104"));
  ASSERT_TRUE(other.setFocus());
  ASSERT_TRUE(f.dbcodbar1->userType("SEM GTIN"));
  ASSERT_TRUE(other.setFocus());
  ASSERT_TRUE(f.dbcodbar1->userType("7891000100103"));
  ASSERT_TRUE(other.setFocus());
  EXPECT_EQ(productText("codbarra1", 1), "7891000100103") << "posted as typed";
  // The second barcode is checked by its own text.
  dialogs.expectMessage("Código de barras inválido");
  ASSERT_TRUE(f.DBEdit83->userType("12345"));
  ASSERT_TRUE(other.setFocus());
  // A valid code: 17 + 3 x 11 = 50, so the check digit is 0 and no message is expected.
  ASSERT_TRUE(f.DBEdit83->userType("7891000100110"));
  ASSERT_TRUE(other.setFocus());
  // One duplicate and two invalid codes; the valid ones and "SEM GTIN" added none.
  EXPECT_EQ(dialogs.shown().size(), 3u);
}

TEST_F(PricesTest, ThePageAlterarPrecosNeedsRight22AndStartsWithoutFilters) {
  TFormproduto& f = open(kBeto);
  standOn(1);
  dialogs.expectMessage("Acesso não permitido. Acesso 22");
  ASSERT_TRUE(f.frameproduto.userSelectPage(TFormproduto::kAlterarPrecos));
  // Selecting the page counts as done for the user's click, but without the right the window ends
  // up on kControle.
  EXPECT_EQ(f.frameproduto.activePageIndex(), TFormproduto::kControle);

  TFormproduto& a = open();
  standOn(1);
  ASSERT_TRUE(a.frameproduto.userSelectPage(TFormproduto::kAlterarPrecos));
  ASSERT_TRUE(a.vdbmarca.userSelectText("Tigre"));
  ASSERT_TRUE(a.op11Cop.userClick());
  // Leaving the page and coming back is what clears the filters set above.
  ASSERT_TRUE(a.frameproduto.userSelectPage(TFormproduto::kControle));
  ASSERT_TRUE(a.frameproduto.userSelectPage(TFormproduto::kAlterarPrecos));
  EXPECT_EQ(a.vdbmarca.text(), "");
  EXPECT_FALSE(a.op11Cop.checked());
  ASSERT_TRUE(a.vdbgrupo.userSelectText("Básicos"));
  ASSERT_TRUE(a.BitBtn15.userClick());
  EXPECT_EQ(a.vdbgrupo.text(), "") << "\"Filtro\" clears the filters";
}

// Works on two databases: the one the window uses and a backup file with different prices. What a
// restore writes, skips or leaves alone shows in which of the two values a column holds
// afterwards.
class RestoreTest : public ProductsTest {
 protected:
  // The backup: products 1, 3 and 4 as they stood, 8 missing. The list of
  // brand Tigre holds 3, 4 and 8.
  void SetUp() override {
    ProductsTest::SetUp();
    // Local to the set-up, so this connection is gone before a test has the window open the same
    // file.
    db::Database bk;
    bk.setDatabaseName(backup.path());
    bk.open();
    // Table price and cost depend on the code, so a row restored from the wrong product would
    // show: product 3 gets 13 and 8, product 4 gets 14 and 9.
    for (std::int64_t code : {1, 3, 4})
      db::execute(bk.defaultTransaction(),
                  "insert into produtos (codigo, nome, precotabela, desc1, desc2, desc3, desc4, desc5, desc6, desc7, "
                  "icmret, frete, financeirors, financeirope, enccomissao, margem1, margem2, margem3, margem4, "
                  "margem5, margem6, custo, ipi, valor1, valor2, valor3, valor4, valor5, valor6, "
                  "classificacaofiscal, ctr5, etiqueta) values (:c, 'antigo', 10+:c, 1, 2, 3, 4, 1.2345, 6, 7, 8, 9, "
                  "10.5, 11, 12, 13, 14, 15, 16, 17, 18, 5+:c, 19, 20.1234, 21, 22, 23, 24, 25, '1234.56.78', 'N', 1)",
                  {{"c", code}});
    bk.defaultTransaction().commit();
    // The label count and date differ from the backup, where etiqueta is 1, so a restore that
    // touched them would be noticed.
    exec("update produtos set etiqueta=7, atualiza1='2020-01-02'");
    conexao.IB_TVKTAB.commitRetaining();
  }
  TFormproduto& page7(std::int64_t user = kAna) {
    TFormproduto& f = open(user);
    standOn(1);
    EXPECT_TRUE(f.frameproduto.userSelectPage(TFormproduto::kAlterarPrecos));
    EXPECT_TRUE(f.vdbmarca.userSelectText("Tigre"));
    return f;
  }
  // Joins the price columns with the label count and date, so that one comparison covers both what
  // a restore must change and what it must leave.
  std::string restored(std::int64_t code) {
    return productText(
        "precotabela||' '||desc1||' '||desc5||' '||desc7||' '||icmret||' '||frete||' '||financeirors||' '||"
        "financeirope||' '||enccomissao||' '||margem1||' '||margem6||' '||custo||' '||ipi||' '||valor1||' '||"
        "valor6||' '||classificacaofiscal||' '||ctr5||' '||etiqueta||' '||atualiza1",
        code);
  }
  lumenar::test::TestDatabase backup;
};

TEST_F(RestoreTest, ListedProductsTakeTheirPricesFromTheBackup) {
  // Taken before the run: product 1 is in the backup but not in the list, product 8 is in the list
  // but not in the backup.
  const std::string untouched1 = restored(1), untouched8 = restored(8);
  TFormproduto& f = page7();
  // Answers the file dialog that BitBtn16 opens; the chosen path then lands in edbk.
  dialogs.expectOpenFile(backup.path());
  ASSERT_TRUE(f.BitBtn16.userClick());
  EXPECT_EQ(f.edbk.text(), backup.path());
  dialogs.expectMessage("Preços restaurados !!\n1 produto da lista não está no backup e ficou como estava.");
  ASSERT_TRUE(f.BitBtn13.userClick());
  // Product 3 has 10 + 3 = 13.00 as table price and 5 + 3 = 8.00 as cost, while the last two
  // values are still the window's own 7 and 2020-01-02.
  EXPECT_EQ(restored(3),
            "13.00 1.00 1.2345 7.00 8.00 9.00 10.50 11.00 12 13.00 18.00 8.00 19.00 20.1234 25.00 1234.56.78 N 7 "
            "2020-01-02");
  // The name is not a price: the backup's "antigo" must not replace it.
  EXPECT_EQ(productText("custo||' '||nome", 4), "9.00 Joelho PVC 90");
  EXPECT_EQ(restored(8), untouched8) << "missing from the backup";
  EXPECT_EQ(restored(1), untouched1) << "not listed";
  EXPECT_EQ(f.prog1.position(), 0);
  // The path is emptied after a restore, so another one needs the file chosen again.
  EXPECT_EQ(f.edbk.text(), "");
  EXPECT_EQ(f.listedCodes(), (Codes{3, 4, 8}));
}

// Each step gets one check further than the one before: no path, no such file, a file that is not
// a database, and a database that lacks a column.
TEST_F(RestoreTest, RefusalsChangeNothing) {
  const std::string before = restored(3);
  TFormproduto& f = page7();
  dialogs.expectMessage("Defina o local do backup");
  ASSERT_TRUE(f.BitBtn13.userClick());

  const std::string nowhere = (lumenar::test::scratchDir() / "nao-existe.fdb").string();
  ASSERT_TRUE(f.edbk.userType(nowhere));
  dialogs.expectMessage("Arquivo de backup não encontrado: " + nowhere);
  ASSERT_TRUE(f.BitBtn13.userClick());

  const std::filesystem::path text = lumenar::test::scratchDir() / "precos-texto.fdb";
  { std::ofstream(text) << "não é um banco"; }
  ASSERT_TRUE(f.edbk.userType(text.string()));
  dialogs.expectMessage("O arquivo de backup não é um banco de dados que o sistema consiga abrir: " + text.string());
  ASSERT_TRUE(f.BitBtn13.userClick());

  {
    db::Database bk;
    // The inner block closes this connection before the restore opens the file.
    bk.setDatabaseName(backup.path());
    bk.open();
    // A single missing column is enough to refuse the whole restore, and the message names it.
    db::execute(bk.defaultTransaction(), "alter table produtos drop ctr5");
    bk.defaultTransaction().commit();
  }
  ASSERT_TRUE(f.edbk.userType(backup.path()));
  dialogs.expectMessage("O backup não tem as colunas de preços CTR5 dos produtos: nada foi restaurado.");
  ASSERT_TRUE(f.BitBtn13.userClick());
  EXPECT_EQ(restored(3), before);
}

// "Restaurar" takes the page's right (O022 not 'N'), whatever the record's
// edit rule O043 says.
TEST_F(RestoreTest, TheRestoreTakesThePagesRightOnly) {
  struct Case {
    const char *o022, *o043;
    bool restores;
  } const cases[] = {{"S", "1", true}, {"S", "3", true}, {"", "", true}, {"N", "0", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("O022 '") + c.o022 + "' O043 '" + c.o043 + "'");
    // Puts the price back to 1 in each round, so that 13.00 can only come from this round's
    // restore.
    exec("update produtos set precotabela=1 where codigo=3");
    conexao.IB_TVKTAB.commitRetaining();
    // As in the price run, the page is entered while the right still stands, so the click itself
    // must refuse.
    TFormproduto& f = page7();
    setFlag(kAna, "O022", c.o022);
    setFlag(kAna, "O043", c.o043);
    logIn(kAna);
    ASSERT_TRUE(f.edbk.userType(backup.path()));
    dialogs.expectMessage(c.restores
                              ? "Preços restaurados !!\n1 produto da lista não está no backup e ficou como estava."
                              : "Acesso não permitido. Acesso 22");
    ASSERT_TRUE(f.BitBtn13.userClick());
    EXPECT_EQ(productText("precotabela||''", 3), c.restores ? "13.00" : "1.00");
    setFlag(kAna, "O022", "S");
  }
}

TEST_F(RestoreTest, AProductAnotherWorkstationHoldsIsAskedAboutAndSkipped) {
  db::Database other;
  other.setDatabaseName(file.path());
  other.open();
  db::execute(other.defaultTransaction(), "update produtos set nome='Em uso' where codigo=3");
  const std::string before = restored(3);
  TFormproduto& f = page7();
  ASSERT_TRUE(f.edbk.userType(backup.path()));
  // After the No, the closing message speaks only of product 8, which the backup lacks; the
  // skipped product 3 is not counted in it.
  dialogs.expectQuestion("Item n.3 com problema pra atualizar, tentar novamente ?", forms::DialogResult::No)
      .expectMessage("Preços restaurados !!\n1 produto da lista não está no backup e ficou como estava.");
  ASSERT_TRUE(f.BitBtn13.userClick());
  // Drops the other station's change of name and its hold on the row.
  other.defaultTransaction().rollback();
  EXPECT_EQ(restored(3), before);
  EXPECT_EQ(productText("custo||''", 4), "9.00") << "the next product is restored";
}

}  // namespace
}  // namespace lumenar::registrations::test
