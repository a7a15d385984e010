// The registration pages: the user's gates, "Novo" copying a product,
// "Excluir" with its audit row, the tax situation, the supplier's code, the
// product code, the outputs page and the files the page "Obs" opens.
#include <filesystem>
#include <fstream>

#include "core/state.h"
#include "platform/base/codepage.h"
#include "platform/base/datetime.h"
#include "platform/db/database.h"
#include "platform/forms/picture.h"
#include "platform/forms/scripted_dialogs.h"
#include "tests/registrations/products/produto_fixture.h"
#include "tests/support/test_db.h"

namespace lumenar::registrations::test {
namespace {

// Told by btnedpro2 to a user whose profile opens the edit buttons but not the prices. Of the
// cases below only O043 "3" gets there.
constexpr const char* kEditPrices = "Não tem permissão para alterar preços, veja opção 43 do perfil";

// Both window helpers work on the window that the last open() made, so a test has to call open()
// or edit() before control(), and a second open() changes what control() looks into.
class RecordTest : public ProductsTest {
 protected:
  // The product loaded on "Descrição", as "Editar" of the list does.
  TFormproduto& edit(std::int64_t code, std::int64_t user = kAna) {
    // The order matters: the window must exist before a row can be chosen, and btnedpro loads the
    // row the list stands on. The click is checked with EXPECT because ASSERT can't be used in a
    // function that returns a value.
    TFormproduto& f = open(user);
    standOn(code);
    EXPECT_TRUE(f.btnedpro.userClick());
    return f;
  }
  // The pointer is dereferenced unchecked, so the name has to be one the open window really has.
  forms::Control& control(const char* name) { return *window->findControl(name); }
  std::int64_t count(const std::string& sql) { return db::toInt64(value(sql)); }
};

TEST_F(RecordTest, TheUsersFlagsGateTheWindow) {
  // Six profile flags and the open purchase go in, four results come out. In these rows prices is
  // closed by O043 "1" and "3", commissions follows O036 alone, and novo needs O022 "S" or a
  // purchase on screen. O004 changes nothing, as the third and fourth rows show.
  struct Case {
    const char* o043;
    const char* o036;
    const char* o022;
    const char* o004;
    bool compras;
    const char* o002;
    const char* o034;
    bool editButtons, prices, commissions, novo;
  };
  const Case cases[] = {
      {"0", "S", "S", "S", false, "S", "S", true, true, true, true},
      {"1", "N", "N", "S", false, "N", "N", false, false, false, false},
      {"2", "N", "N", "S", true, "S", "N", true, true, false, true},
      {"2", "N", "N", "N", true, "N", "S", true, true, false, true},  // the purchase window opens it
      {"3", "S", "N", "", true, "N", "N", true, false, true, true},
      {"", "N", "S", "N", false, "N", "N", true, true, false, true},  // only "3" closes the prices
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("O043 ") + c.o043 + " O036 " + c.o036 + " O022 " + c.o022);
    // All six flags are written for every case, the empty ones too: a flag left out would keep the
    // value of the case before.
    for (const auto& [flag, v] : {std::pair{"O043", c.o043},
                                  {"O036", c.o036},
                                  {"O022", c.o022},
                                  {"O004", c.o004},
                                  {"O002", c.o002},
                                  {"O034", c.o034}})
      setFlag(kBeto, flag, v);
    // Set before open(), since the state of btnovopro is checked as soon as the window is there.
    docs.compras = c.compras;
    TFormproduto& f = open(kBeto);
    for (forms::Button* b : {&f.btnedpro, &f.btnedpro1, &f.btnedpro2, &f.btnedpro3})
      EXPECT_EQ(b->enabled(), c.editButtons);
    for (forms::Panel* p : {&f.Panel1, &f.Panel2, &f.Panel3}) EXPECT_FALSE(p->enabled()) << "until Editar";
    EXPECT_EQ(control("dbCOMISSAO1").enabled(), c.commissions);
    EXPECT_EQ(control("dbMARGEMMINI").enabled(), c.commissions);
    EXPECT_EQ(f.btnovopro.enabled(), c.novo);
    EXPECT_EQ(f.BitBtn3.enabled(), std::string(c.o002) == "S");
    EXPECT_EQ(f.BitBtn4.enabled(), std::string(c.o034) == "S");

    // With O043 "0" the page change alone opens Panel2. With "2" or an empty flag it is still
    // closed here and opens on the click of btnedpro2. With "3" that click only brings the
    // message.
    standOn(2);
    ASSERT_TRUE(f.frameproduto.userSelectPage(TFormproduto::kValores));
    EXPECT_EQ(f.Panel2.enabled(), std::string(c.o043) == "0") << "the page change opens the panels only for 0";
    if (c.editButtons) {
      // A scripted dialog has to be queued before the action that raises it, because the message
      // is answered while the click is still running.
      if (!c.prices) dialogs.expectMessage(kEditPrices);
      ASSERT_TRUE(f.btnedpro2.userClick());
      EXPECT_EQ(f.Panel2.enabled(), c.prices);
    }
    // O043 "1" comes only with novo false, so the last check sets "0", "2" and the empty flag,
    // where Panel2 opens, against "3", where it stays closed.
    if (c.novo) {
      ASSERT_TRUE(f.frameproduto.userSelectPage(TFormproduto::kControle));
      ASSERT_TRUE(f.btnovopro.userClick());
      EXPECT_TRUE(f.Panel1.enabled());
      EXPECT_EQ(f.Panel2.enabled(), c.prices) << "Novo opens the prices only to who may edit them";
    }
  }
}

// A right taken away while a window opened from this one is on screen holds
// when it closes; what the user typed stays. "3-Não editar preços" closes the
// prices page alone.
TEST_F(RecordTest, TheRightsGatesRunOnEveryActivation) {
  // Each row takes one right away from a user who starts with O002 "S" and O043 "0". The third row
  // writes the value already there: it shows that an activation without a change closes nothing.
  struct Case {
    const char* flag;
    const char* value;
    bool excluir, editButtons, panel, prices;
  } const cases[] = {{"O002", "N", false, true, true, true},
                     {"O043", "1", true, false, false, false},
                     {"O043", "0", true, true, true, true},
                     {"O043", "3", true, true, true, false}};
  // One editor serves all the cases. The session must point to it before the caption of the unit
  // is clicked, as that click opens it.
  auto& editor = app.createForm<core::TFormmotivo>(session);
  session.Formmotivo = &editor;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.flag) + " " + c.value);
    // The case before took a right away. Both flags go back first, or O043 "1" would leave edit()
    // with disabled buttons and the test would fail before its own step.
    setFlag(kAna, "O002", "S");
    setFlag(kAna, "O043", "0");
    TFormproduto& f = edit(2);
    // The two pages are opened for editing one after the other, so that Panel1 and Panel2 are both
    // open when the right goes. With only one open, the row "3" could not show that the prices
    // close alone.
    ASSERT_TRUE(f.frameproduto.userSelectPage(TFormproduto::kValores));
    ASSERT_TRUE(f.btnedpro2.userClick());
    ASSERT_TRUE(f.frameproduto.userSelectPage(TFormproduto::kDescricao));
    ASSERT_TRUE(f.btnedpro1.userClick());
    ASSERT_TRUE(f.Panel2.enabled()) << "the prices being edited";
    auto& name = dynamic_cast<forms::DBEdit&>(control("dbNOME"));
    ASSERT_TRUE(name.setFocus());
    name.selectAll();
    ASSERT_TRUE(name.userType("Cimento Branco 25kg"));
    // The flag changes while the second window is on screen, so the products window was built with
    // the old rights and can learn the new ones only when it comes back. The handler holds this
    // round's c by reference and is therefore set anew for each case.
    app.setModalHandler("TFormmotivo", [&](forms::Form& m) {
      setFlag(kAna, c.flag, c.value);
      m.close();
    });
    // The click returns after the handler has closed the second window, so the checks below see
    // the state after the activation.
    ASSERT_TRUE(control("lcbUNIDADE").userClick());
    EXPECT_EQ(f.BitBtn3.enabled(), c.excluir);
    EXPECT_EQ(f.btnedpro1.enabled(), c.editButtons);
    EXPECT_EQ(f.Panel1.enabled(), c.panel);
    EXPECT_EQ(f.Panel2.enabled(), c.prices);
    EXPECT_EQ(name.text(), "Cimento Branco 25kg") << "activation keeps what was typed";
  }
}

TEST_F(RecordTest, CancelarOfThePricesPageDropsItsEdits) {
  TFormproduto& f = edit(1);
  // Read before any edit: both later checks compare the database with this text and not with a
  // price written into the test.
  const std::string stored = productText("valor1", 1);
  ASSERT_TRUE(f.frameproduto.userSelectPage(TFormproduto::kValores));
  ASSERT_TRUE(f.btnedpro2.userClick());
  auto& price = dynamic_cast<forms::DBEdit&>(control("DBEdit41"));
  ASSERT_TRUE(price.setFocus());
  price.selectAll();
  ASSERT_TRUE(price.userType("99,99"));
  // The focus moves to another box so that the typed price has left DBEdit41 before Cancelar.
  // Without this step the test would only cover text still inside the box.
  ASSERT_TRUE(control("dbMARGEMMINI").setFocus());
  EXPECT_EQ(f.BitBtn26.caption(), "Cancelar");
  ASSERT_TRUE(f.BitBtn26.userClick());
  EXPECT_EQ(f.frameproduto.activePageIndex(), TFormproduto::kControle);
  EXPECT_FALSE(f.Panel2.enabled());
  EXPECT_EQ(productText("valor1", 1), stored);
  // A page change posts a pending edit. Coming back to the prices therefore shows whether Cancelar
  // really dropped the change or only left it waiting.
  ASSERT_TRUE(f.frameproduto.userSelectPage(TFormproduto::kValores));
  EXPECT_EQ(productText("valor1", 1), stored) << "nothing is posted by the next page change";
  EXPECT_NE(price.text(), "99,99") << "the box shows the stored price again";
}

TEST_F(RecordTest, CostAndPricesFollowTheUsersRights) {
  TFormproduto& f = edit(1);
  EXPECT_TRUE(f.dbcusto.visible());
  EXPECT_FALSE(dynamic_cast<forms::DBEdit&>(control("DBEdit41")).readOnly());
  // This opens a second window for the other user and replaces the first, so from here on the
  // checks go through window and control() and no longer through f.
  edit(1, kBeto);
  EXPECT_FALSE(window->dbcusto.visible()) << "O001 hides the cost";
  EXPECT_FALSE(control("dbPRECOTABELA").visible());
  EXPECT_FALSE(control("lPRECOTABELA").visible());
  EXPECT_FALSE(control("dbm03").visible());
  // Not every price is hidden along with the cost: DBEdit43 has to stay, which keeps the checks
  // above from passing on a page that shows nothing.
  EXPECT_TRUE(control("DBEdit43").visible());
  EXPECT_TRUE(dynamic_cast<forms::DBEdit&>(control("DBEdit41")).readOnly()) << "O036 locks the prices";
}

TEST_F(RecordTest, NovoCopiesTheCurrentProductWithoutPricesStockOrBarcode) {
  TFormproduto& f = open();
  // A text that matches no product leaves no current row, and Novo has nothing to copy.
  ASSERT_TRUE(search("nada disso"));
  dialogs.expectMessage("Pesquisa um item antes de inserir!!");
  ASSERT_TRUE(f.btnovopro.userClick());

  // Product 1 gets values in columns that must reach the copy (margem1, desc2, codgenero) and in
  // one that must not (validade). Without a value in the source, copied and left empty would look
  // alike.
  exec("update produtos set margem1=30, desc2=-5, codgenero=7, validade='2026-12-31', etiqueta=2 where codigo=1");
  ASSERT_TRUE(search("cimento"));
  // The text "cimento" lists product 2 before product 1, so the row has to be chosen before Novo.
  ASSERT_TRUE(f.qproduto.locate("CODIGO", db::Value{std::int64_t{1}}));
  ASSERT_TRUE(f.btnovopro.userClick());
  const std::int64_t code = conexao.produtos.fieldByName("CODIGO").asInt64();
  EXPECT_GT(code, 100);
  EXPECT_EQ(listed(), Codes{code}) << "listed alone though the name no longer begins with the text";
  EXPECT_EQ(f.edpesqcod.text(), std::to_string(code));
  EXPECT_EQ(f.frameproduto.activePageIndex(), TFormproduto::kDescricao);
  const auto copy = [&](const char* column) { return productText(column, code); };
  EXPECT_EQ(copy("nome"), "CópiaCimento CP II 50kg");
  // The table price is copied although valor1, valor2 and valor6 are not, and the supplier's code
  // in codbarra2 is copied although codbarra1 and codbarra4 stay empty.
  EXPECT_EQ(copy("precotabela"), productText("precotabela", 1));
  EXPECT_EQ(copy("margem1"), "30");
  EXPECT_EQ(copy("desc2"), "-5");
  EXPECT_EQ(copy("codgenero"), "7");
  EXPECT_EQ(copy("codbarra2"), "F-100");
  for (const char* empty : {"custo", "valor1", "valor2", "valor6", "estoque", "codbarra1", "codbarra4", "validade"})
    EXPECT_EQ(copy(empty), "") << empty;
  // The flags are read as one text: ctr1 and ctr2 "S", then four times "N". ctr5 comes last and
  // adds no letter; a null there would show as "?". A null in one of the others would make the
  // whole text null.
  EXPECT_EQ(copy("ctr1 || ctr2 || ctr3 || ctr4 || ctr6 || ctr7 || coalesce(ctr5, '?')"), "SSNNNN");
  EXPECT_EQ(copy("empresa"), "1");
  EXPECT_EQ(copy("dtcadastro"), toBr(today()));
  EXPECT_EQ(copy("atualiza1"), toBr(today()));

  // "Cópia" has 5 characters and the name 48, together 53. The column takes 50, so 45 of the X
  // remain. The count is in characters: "ó" takes two bytes in UTF-8.
  exec("update produtos set nome=:n where codigo=2", {{"n", std::string(48, 'X')}});
  ASSERT_TRUE(f.frameproduto.userSelectPage(TFormproduto::kControle));
  ASSERT_TRUE(search("", false, "2"));
  ASSERT_TRUE(f.btnovopro.userClick());
  EXPECT_EQ(productText("nome", listed()[0]), "Cópia" + std::string(45, 'X')) << "cut to the column's 50";
}

TEST_F(RecordTest, ExcluirNeedsTheRightAndAReasonAndKeepsAnAuditRow) {
  exec("insert into itensorca (codigo, orcamento, produto) values (1, 500, 1)");
  // The group "Geral" gets code 4, which the audit row must carry: it is the last digit of the
  // joined columns checked below.
  exec("insert into grupocta (codigo, nome) values (4, 'Geral')");
  conexao.IB_TVKTAB.commitRetaining();
  // Longer than the 20 characters kept in pedinterno, so the cut is visible: "01-Vendas do balcão
  // " ends with the blank that is its twentieth character. In obs the terminal's name appears
  // whole.
  state.vterminal = "01-Vendas do balcão principal";
  // Queues what one deletion asks, in its order: two questions answered with Yes, then the reason.
  // It has to run before each click on BitBtn3 that gets as far as asking.
  const auto removal = [&](const char* reason) {
    dialogs.expectQuestion("Deseja realmente excluir esse item ?", forms::DialogResult::Yes)
        .expectQuestion("Será excluído todos os lançamentos. Confirma ?", forms::DialogResult::Yes)
        .expectInput(reason, "Motivo");
  };

  open(kBeto);
  standOn(1);
  EXPECT_FALSE(window->BitBtn3.enabled());
  // The button is disabled for this user, so the handler is called directly: it must refuse by
  // itself and not rely on the button's state.
  dialogs.expectMessage("Opção não disponível para o usuário");
  window->BitBtn3Click();

  TFormproduto& f = open();
  standOn(1);
  // Six characters as typed, four without the blanks around them. The reason is trimmed before its
  // length is checked, and four are too few.
  removal(" quat ");
  dialogs.expectMessage("produto não será excluído. Não foi definido uma razão");
  ASSERT_TRUE(f.BitBtn3.userClick());
  EXPECT_EQ(count("select count(*) from produtos where codigo=1"), 1) << "4 characters";

  // 305 characters, more than obs can hold together with the user, the date and the terminal. The
  // checks below expect obs to be cut at 200 characters with the start of the reason still in it.
  const std::string reason = "cinco" + std::string(300, '.');
  removal(reason.c_str());
  ASSERT_TRUE(f.BitBtn3.userClick());
  EXPECT_EQ(count("select count(*) from produtos where codigo=1"), 0);
  EXPECT_EQ(count("select count(*) from itensorca where produto=1"), 0) << "its quote lines go with it";
  EXPECT_EQ(text("select descricao from caixa"), "Prod Exc 1 Cimento CP II 50kg");
  const std::string obs = text("select obs from caixa");
  EXPECT_EQ(utf8Length(obs), 200u);
  EXPECT_EQ(obs.rfind("Usuario 1 " + toBr(today()) + " ", 0), 0u) << obs;
  EXPECT_NE(obs.find(" Ana Admin 01-Vendas do balcão principal cinco..."), std::string::npos) << obs;
  EXPECT_EQ(text("select pedinterno from caixa"), "01-Vendas do balcão ");
  // Read from left to right: credito 0.00, debito 0.00, registro 0, empresa 1 and grupo 4. The row
  // moves no money.
  EXPECT_EQ(text("select credito || debito || registro || empresa || grupo from caixa"), "0.000.00014");
  EXPECT_EQ(text("select baixa from caixa"), toBr(today()));
  EXPECT_EQ(listed(), (Codes{5, 9, 8, 2, 6, 4, 3}));

  // A reason of exactly five characters is enough.
  standOn(5);
  removal("cinco");
  ASSERT_TRUE(f.BitBtn3.userClick());
  EXPECT_EQ(count("select count(*) from produtos where codigo=5"), 0);
}

// Deleting the sold or bought lines of a product would rewrite closed sales,
// stock and commissions: such a product stays, before anything is asked.
TEST_F(RecordTest, AProductWithSalesOrPurchasesIsNotDeleted) {
  // Each row names the one table that gets a line of product 2, so each of the two tables is shown
  // to block the deletion without help from the other.
  struct Case {
    const char* table;
  } const cases[] = {{"itenspedido"}, {"itenscompra"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    // Both tables are emptied for each case; the line of the case before would otherwise still
    // block the deletion and hide a check that is not made.
    exec("delete from itenspedido");
    exec("delete from itenscompra");
    exec(std::string("insert into ") + c.table + " (codigo, produto, pedido) values (1, 2, 7)");
    conexao.IB_TVKTAB.commitRetaining();
    TFormproduto& f = open();
    standOn(2);
    // Only the refusal is queued. Neither the two questions nor the reason may appear before it.
    dialogs.expectMessage("Produto com movimento (vendas ou compras) não pode ser excluído.");
    ASSERT_TRUE(f.BitBtn3.userClick());
    // Checked inside the loop, so that a refusal that did not come is reported under the table it
    // belongs to.
    dialogs.verifyAllConsumed();
    EXPECT_EQ(count("select count(*) from produtos where codigo=2"), 1);
    EXPECT_EQ(count(std::string("select count(*) from ") + c.table + " where produto=2"), 1);
    EXPECT_EQ(count("select count(*) from caixa"), 0);
  }
}

TEST_F(RecordTest, ADeletionThatFailsPartWayLeavesEverything) {
  // The quote line is what a deletion could lose when it stops half way. It is committed first, so
  // that undoing the deletion cannot take the seed with it.
  exec("insert into itensorca (codigo, orcamento, produto) values (1, 500, 2)");
  conexao.IB_TVKTAB.commitRetaining();
  lumenar::db::Database other;
  other.setDatabaseName(file.path());
  other.open();
  // The second connection changes product 2 and leaves its transaction open. The row is then held
  // by someone else, and the deletion of the product runs into that conflict.
  db::execute(other.defaultTransaction(), "update produtos set nome='Em uso' where codigo=2");
  TFormproduto& f = open();
  standOn(2);
  dialogs.expectQuestion("Deseja realmente excluir esse item ?", forms::DialogResult::Yes)
      .expectQuestion("Será excluído todos os lançamentos. Confirma ?", forms::DialogResult::Yes)
      .expectInput("Cadastro em dobro", "Motivo")
      .expectError();
  // The user passes every question and the click itself works; the failure comes from the database
  // and is shown as an error.
  ASSERT_TRUE(f.BitBtn3.userClick());
  // The other change is dropped before counting, so the counts show what the failed deletion left:
  // quote line and product still there, and no audit row for a deletion that did not happen.
  other.defaultTransaction().rollback();
  EXPECT_EQ(count("select count(*) from itensorca where produto=2"), 1);
  EXPECT_EQ(count("select count(*) from produtos where codigo=2"), 1);
  EXPECT_EQ(count("select count(*) from caixa"), 0);
}

TEST_F(RecordTest, AnEditTheDatabaseRefusesIsToldWhenThePageChanges) {
  lumenar::db::Database other;
  other.setDatabaseName(file.path());
  other.open();
  // As in the test before, an uncommitted change on a second connection holds the row. Product 2
  // can still be read and edited in the window; only the posting is refused.
  db::execute(other.defaultTransaction(), "update produtos set nome='Em uso' where codigo=2");
  TFormproduto& f = edit(2);
  ASSERT_TRUE(f.btnedpro1.userClick());
  ASSERT_TRUE(control("dbNOME").userType("Cimento Branco 25kg"));
  dialogs.expectMessage("Alterações não salvas !!");
  // Nobody clicks a save button here: the page change does the posting, so it is also the place
  // where the refusal has to be told.
  ASSERT_TRUE(f.frameproduto.userSelectPage(TFormproduto::kValores));
  other.defaultTransaction().rollback();
  // The first check reads the database, the second the record the window holds. Both must show the
  // old name, or the page would go on showing a text that was never stored.
  EXPECT_EQ(productText("nome", 2), "Cimento Branco");
  EXPECT_EQ(conexao.produtos.fieldByName("NOME").asString(), "Cimento Branco") << "reloaded as it stands";
}

TEST_F(RecordTest, TheTaxSituationIsComposedFromItsTwoLists) {
  // The two lists share one table and are told apart by tipo, "Sto" and "Stt". The code of the
  // situation is taken from the digits at the start of the name.
  exec("insert into cancelamotivo (codigo, tipo, nome) values (1, 'Sto', '2 - Estrangeira')");
  exec("insert into cancelamotivo (codigo, tipo, nome) values (2, 'Stt', '60 - ICMS cobrado anteriormente')");
  // Starts from null, so that every character found in TRIBUTO below comes from the two choices.
  exec("update produtos set tributo=null where codigo=2");
  TFormproduto& f = edit(2);
  ASSERT_TRUE(f.frameproduto.userSelectPage(TFormproduto::kFiscais));
  ASSERT_TRUE(f.btnedpro3.userClick());
  ASSERT_TRUE(f.dbstt.userSelectText("60 - ICMS cobrado anteriormente"));
  // The focus leaves dbstt before the field is read. With no origin chosen its place is kept by a
  // blank, giving " 60"; choosing "2 - Estrangeira" then fills that place and gives "260".
  ASSERT_TRUE(f.dbsto.setFocus());
  EXPECT_EQ(conexao.produtos.fieldByName("TRIBUTO").asString(), " 60");
  ASSERT_TRUE(f.dbsto.userSelectText("2 - Estrangeira"));
  ASSERT_TRUE(control("dbTRIBUTO").setFocus());
  EXPECT_EQ(conexao.produtos.fieldByName("TRIBUTO").asString(), "260");
  ASSERT_TRUE(f.btsalvar3.userClick());
  EXPECT_EQ(productText("tributo", 2), "260");
  // Besides the composed text the product keeps the codes of the two chosen rows: 1 for the origin
  // and 2 for the situation.
  EXPECT_EQ(productText("codsto || '-' || codstt", 2), "1-2");
}

TEST_F(RecordTest, ASupplierCodeOfAnotherProductIsCleared) {
  TFormproduto& f = edit(2);
  ASSERT_TRUE(f.btnedpro1.userClick());
  // "F-100" is the supplier's code of product 1. The check runs when the focus leaves the box,
  // hence the move to dbCODBARRA3 after each entry.
  ASSERT_TRUE(f.DBEdit66.userType("F-100"));
  dialogs.expectMessage("Código de Barras 2 já existe");
  ASSERT_TRUE(control("dbCODBARRA3").setFocus());
  EXPECT_EQ(conexao.produtos.fieldByName("CODBARRA2").asString(), "");
  // After the refusal the box must still take another code, and one that no product has is stored
  // without a message.
  ASSERT_TRUE(f.DBEdit66.userType("F-NOVO"));
  ASSERT_TRUE(control("dbCODBARRA3").setFocus());
  ASSERT_TRUE(f.BitBtn22.userClick());
  EXPECT_EQ(productText("codbarra2", 2), "F-NOVO");
}

TEST_F(RecordTest, TheCodeChangesOnlyForAProductNothingKeepsAndToAFreeCode) {
  // Product 8 is the secondary side of the link. Changing its code would leave the link pointing
  // at a product that no longer exists, so the box is read-only.
  exec("insert into vinculo (codigo, principal, secundario) values (1, 5, 8)");
  conexao.IB_TVKTAB.commitRetaining();
  EXPECT_TRUE(edit(8).dbcodigo.readOnly()) << "a link keeps it";
  EXPECT_TRUE(edit(2, kBeto).dbcodigo.readOnly()) << "O036";
  // The same product 2 was locked for the other user just before. Here the user has the right and
  // nothing refers to the product, so the box is open.
  TFormproduto& f = edit(2);
  ASSERT_FALSE(f.dbcodigo.readOnly());
  ASSERT_TRUE(f.btnedpro1.userClick());
  // Code 1 belongs to another product. When the focus leaves the box the message comes and the
  // field goes back to 2, so the record never keeps a code that is taken.
  ASSERT_TRUE(f.dbcodigo.userType("1"));
  dialogs.expectMessage("Código já usado por outro produto: escolha outro código.");
  ASSERT_TRUE(control("dbNOME").setFocus());
  EXPECT_EQ(conexao.produtos.fieldByName("CODIGO").asInt64(), 2);
  ASSERT_TRUE(f.dbcodigo.userType("222"));
  ASSERT_TRUE(f.BitBtn22.userClick());
  EXPECT_EQ(productText("nome", 222), "Cimento Branco");
  // The list has to follow the new code: a row still carrying 2 would lead to a product that is
  // gone.
  EXPECT_EQ(f.qproduto.fieldByName("CODIGO").asInt64(), 222) << "listed in its place";
}

TEST_F(RecordTest, OutputsUseWhatLeftLessWhatCameBack) {
  TFormproduto& f = open();
  standOn(8);
  ASSERT_TRUE(f.frameproduto.userSelectPage(TFormproduto::kSaidas));
  ASSERT_TRUE(f.pgsaidas.userSelectPage(f.tslancamento));
  EXPECT_FALSE(f.pfiltroservico.visible());
  ASSERT_TRUE(f.btnovolanc.userClick());
  // The button stays disabled while an output is being entered and comes back after saving, so a
  // second one cannot be started over the first.
  EXPECT_FALSE(f.btnovolanc.enabled());
  db::DataSet& outputs = conexao.servicos;
  EXPECT_EQ(outputs.fieldByName("DATA").asDate(), today());
  EXPECT_FALSE(outputs.fieldByName("TEMPO").isNull());
  // 10 went out and 3 came back, so saving must work out qtdesobra as 7; the test never sets that
  // field itself.
  outputs.fieldByName("LOTE").setAsString("L-7");
  outputs.fieldByName("QTDESAIDA").setAsInteger(10);
  outputs.fieldByName("QTDEENTRA").setAsInteger(3);
  ASSERT_TRUE(f.btsalvarlanc.userClick());
  EXPECT_EQ(text("select qtdesobra from servicos where codproduto=8"), "7");
  EXPECT_TRUE(f.btnovolanc.enabled());

  ASSERT_TRUE(f.pgsaidas.userSelectPage(f.tshistorico));
  ASSERT_TRUE(f.btfiltrar.userClick());
  EXPECT_EQ(f.servico.fieldByName("NPROD").asString(), "Brita 1");
  // The history is narrowed by a lot nobody used, then by the right lot together with today's
  // date. The empty result in between shows that the filter really takes part.
  f.servlote.setText("L-8");
  ASSERT_TRUE(f.btfiltrar.userClick());
  EXPECT_TRUE(f.servico.isEmpty());
  f.servlote.setText("L-7");
  f.servdata.setText(toBr(today()));
  ASSERT_TRUE(f.btfiltrar.userClick());
  EXPECT_FALSE(f.servico.isEmpty());
  // Well formed but no day of the calendar: the check has to look at the date itself and not only
  // at its pattern.
  f.servdata.setText("31/02/2026");
  dialogs.expectMessage("Data inválida: digite no formato dd/mm/aaaa.");
  ASSERT_TRUE(f.btfiltrar.userClick());
}

TEST_F(RecordTest, OnlyPicturesAndPdfsAreOpened) {
  namespace fs = std::filesystem;
  const fs::path folder = lumenar::test::scratchDir() / "produtos";
  fs::create_directories(folder);
  const fs::path launcher = folder / "abrir.desktop";
  const fs::path picture = folder / "cimento.JPG";
  // The stream is a temporary, closed at the end of the statement, so the file is complete on disk
  // before the window looks for it. It exists, so only its type can be the reason for the refusal.
  std::ofstream(launcher) << "[Desktop Entry]\nExec=sh\n";
  // A real picture, 4 by 4 points with 3 bytes each, 48 in all. Any bytes would do for the check
  // of the type, but figuraprod has to decode this one.
  forms::Picture pixels;
  pixels.width = pixels.height = 4;
  pixels.rgb.assign(4 * 4 * 3, 0x80);
  std::ofstream(picture, std::ios::binary) << forms::encodeJpeg(pixels);
  TFormproduto& f = edit(1);
  ASSERT_TRUE(f.frameproduto.userSelectPage(TFormproduto::kObs));
  // Inside this test the name open means this lambda and hides the fixture's open(). It writes the
  // path into the field belonging to the button, with the record in edit state as the dataset
  // requires, and then clicks.
  const auto open = [&](const fs::path& path, forms::Button& button) {
    conexao.produtos.edit();
    conexao.produtos.fieldByName(&button == &f.btabreimagem ? "PASTAIMAGEM" : "PASTACERTIFICADOITEM")
        .setAsString(path.string());
    ASSERT_TRUE(button.userClick());
  };
  const char* refusal =
      "Arquivo não encontrado ou de tipo não permitido: somente imagens (jpg, jpeg, png, bmp, gif) ou PDF.";
  dialogs.expectMessage(refusal);
  // One message covers two reasons: the launcher exists but has a type that isn't allowed, while
  // "falta.pdf" has an allowed type and does not exist. "cimento.JPG" then passes, so the case of
  // the extension does not matter.
  open(launcher, f.btabrecert);
  dialogs.expectMessage(refusal);
  open(folder / "falta.pdf", f.btabreimagem);
  dialogs.expectOpenDocument(picture.string());
  open(picture, f.btabreimagem);

  // expectOpenFile answers the dialog in which the user picks a file; expectOpenDocument above
  // stands for handing a file over to be opened.
  dialogs.expectOpenFile(picture.string());
  ASSERT_TRUE(f.btpastaimagem.userClick());
  EXPECT_TRUE(f.figuraprod.visible());
  EXPECT_TRUE(f.figuraprod.picture().decoded());
  // This file was never written. The picture loaded just before must not stay on screen as if it
  // belonged to the new path.
  dialogs.expectOpenFile((folder / "sumiu.jpg").string());
  ASSERT_TRUE(f.btpastaimagem.userClick());
  EXPECT_FALSE(f.figuraprod.visible()) << "a picture that cannot be loaded is hidden";
}

TEST_F(RecordTest, CaptionsOpenTheirTablesAndWindows) {
  auto& editor = app.createForm<core::TFormmotivo>(session);
  session.Formmotivo = &editor;
  auto& company = app.createForm<core::TFormempresa>(session);
  session.Formempresa = &company;
  std::vector<std::string> shown;
  // The handler notes the state while the window is on screen, because the limit and the aplica
  // button are set for one opening and put back afterwards.
  app.setModalHandler("TFormmotivo", [&](forms::Form& m) {
    shown.push_back(state.vtipomotivo + " " + std::to_string(editor.dbmotivo.maxLength()) + " " +
                    (editor.aplica.enabled() ? "aplica" : "-"));
    m.close();
  });
  app.setModalHandler("TFormempresa", [&](forms::Form& m) {
    shown.push_back(std::string("empresa ") + (company.aplica.enabled() ? "aplica" : "-"));
    m.close();
  });
  TFormproduto& f = edit(2);
  ASSERT_TRUE(f.frameproduto.userSelectPage(TFormproduto::kFiscais));
  ASSERT_TRUE(control("ldbsto").userClick());
  ASSERT_TRUE(f.pgfiscal.userSelectPage(f.tspiscofins));
  ASSERT_TRUE(control("lCODSTPIS").userClick());
  ASSERT_TRUE(f.frameproduto.userSelectPage(TFormproduto::kDescricao));
  ASSERT_TRUE(control("lcbUNIDADE").userClick());
  ASSERT_TRUE(control("lcbEMPRESA").userClick());
  // The entries follow the order of the clicks. Only the unit limits the text to 5 characters and
  // leaves aplica disabled; the two tax lists take 50.
  EXPECT_EQ(shown, (std::vector<std::string>{"Sto 50 aplica", "Stp 50 aplica", "Uni 5 -", "empresa aplica"}));
  // The last opening set 5. Finding 50 shows that the limit is put back, as the same editor serves
  // the other tables too.
  EXPECT_EQ(editor.dbmotivo.maxLength(), 50);
  EXPECT_FALSE(company.aplica.enabled()) << "the company window disables it again";

  dialogs.expectMessage(core::kWindowNotAvailable);
  ASSERT_TRUE(control("lcbMARCA").userClick());
  // Leaving the supplier window without a choice keeps the product's supplier.
  session.suppliers.pickSupplier = [](std::int64_t) { return std::optional<core::SupplierWindows::Picked>(); };
  ASSERT_TRUE(control("lcbFORNECEDOR").userClick());
  // Also makes sure that the product did not have supplier 2 before, without which the check after
  // the real choice would prove nothing.
  EXPECT_NE(conexao.produtos.fieldByName("FORNECEDOR").asInt64(), 2);
  session.suppliers.pickSupplier = [](std::int64_t) { return core::SupplierWindows::Picked{2, "Fornecedor"}; };
  dialogs.expectQuestion("Deseja alterar o fornecedor do produto Cimento Branco", forms::DialogResult::Yes);
  ASSERT_TRUE(control("lcbFORNECEDOR").userClick());
  EXPECT_EQ(conexao.produtos.fieldByName("FORNECEDOR").asInt64(), 2);
  ASSERT_TRUE(f.frameproduto.userSelectPage(TFormproduto::kFiscais));
  ASSERT_TRUE(f.pgfiscal.userSelectPage(f.tsclassificacoes));
  // The address is handed to the scripted dialogs, so the test checks it without starting a
  // browser.
  dialogs.expectOpenDocument("https://portalunico.siscomex.gov.br/classif/");
  ASSERT_TRUE(control("lCLASSIFICACAOFISCAL").userClick());
  EXPECT_EQ(productText("fornecedor", 2), "2") << "posted by the page change";
}

}  // namespace
}  // namespace lumenar::registrations::test
