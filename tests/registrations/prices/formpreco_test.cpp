// The price consultation: the search and its filters, the columns the
// user's rights show, the keys, starting a sale and the calculator.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/base/datetime.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "tests/registrations/prices/preco_fixture.h"
#include "tests/support/test_db.h"

namespace lumenar::registrations::test {
namespace {

// Every case opens a fresh window through consult, so no filter carries over from the case before.
// The comparison covers the order of the codes as well as which ones are listed.
TEST_F(PrecoTest, SearchConditions) {
  exec("update produtos set obs2='uso externo' where codigo=8");
  exec("update produtos set subgrupo=4 where codigo in (1, 2)");
  exec("insert into grupoprosub (codigo, nome) values (4, 'Cimentos')");
  conexao.IB_TVKTAB.commitRetaining();
  // An empty brand or subgroup means that list is left as the window opened it. The notes, text
  // and code are set in every case, empty or not.
  struct Case {
    const char* what;
    std::int64_t user;
    const char* text;
    bool anywhere;
    const char* code;
    const char* notes;
    const char* brand;
    const char* subgroup;
    Codes listed;
  };
  // Product 3 is the one that tells the two users apart: Ana's blank search lists it and Beto's
  // does not. So "PVC" anywhere gives Beto only 4, yet typing code 3 still brings it up for him,
  // even with a text, notes and a brand set alongside it.
  const Case cases[] = {
      {"everything with a brand and a group", kAna, "", false, "", "", "", "", {5, 9, 8, 2, 1, 6, 4, 3}},
      {"products left out of searches hidden", kBeto, "", false, "", "", "", "", {5, 9, 8, 2, 1, 6, 4}},
      {"a name begins", kAna, "tubo", false, "", "", "", "", {3}},
      {"anywhere in the name", kBeto, "PVC", true, "", "", "", "", {4}},
      {"the code beats the filters and CTR2", kBeto, "nada", false, "3", "uso", "Votoran", "", {3}},
      {"an apostrophe", kAna, "D'Á", false, "", "", "", "", {6}},
      {"a barcode as typed", kAna, "789200", false, "", "", "", "", {3}},
      {"the supplier's code", kAna, "F-5", false, "", "", "", "", {5}},
      {"a factory code in any case", kAna, "jo9", false, "", "", "", "", {4}},
      {"notes", kAna, "", false, "", "uso", "", "", {8}},
      {"notes anywhere", kAna, "", true, "", "EXTERNO", "", "", {8}},
      {"brand", kAna, "", false, "", "", "Tigre", "", {8, 4, 3}},
      {"sub-group", kAna, "ci", false, "", "", "", "Cimentos", {2, 1}},
  };
  for (const Case& c : cases) {
    TFormpreco& w = consult(c.user);
    w.edobs.setText(c.notes);
    if (*c.brand) {
      ASSERT_TRUE(w.listamarca.userSelectText(c.brand));
    }
    if (*c.subgroup) {
      ASSERT_TRUE(w.listasubgrupo.userSelectText(c.subgroup));
    }
    ASSERT_TRUE(find(c.text, c.anywhere, c.code)) << c.what;
    EXPECT_EQ(shown(), c.listed) << c.what;
  }
}

// One window runs the same blank search five times, changing only the order. The same eight codes
// must come back each time, so a code that is lost or doubled fails here as surely as a wrong
// sequence.
TEST_F(PrecoTest, EveryOrder) {
  const std::pair<const char*, Codes> orders[] = {{"Produtos.Nome", {5, 9, 8, 2, 1, 6, 4, 3}},
                                                  {"Produtos.CodBarra1", {9, 1, 3, 2, 6, 5, 8, 4}},
                                                  {"Produtos.CodBarra2", {9, 1, 3, 2, 6, 5, 8, 4}},
                                                  {"Produtos.CodBarra3", {2, 6, 4, 9, 5, 8, 1, 3}},
                                                  {"Produtos.CodFabrica", {9, 5, 8, 2, 1, 6, 4, 3}}};
  TFormpreco& w = consult();
  for (const auto& [order, codes] : orders) {
    ASSERT_TRUE(w.listaordem.userSelectText(order));
    ASSERT_TRUE(find(""));
    EXPECT_EQ(shown(), codes) << order;
  }
}

// A search refused for its code returns false and keeps the earlier result: the row found by
// "tubo" is still listed and the dataset is still open.
TEST_F(PrecoTest, ACodeThatIsNoNumberLeavesTheListAsItWas) {
  TFormpreco& w = consult();
  ASSERT_TRUE(find("tubo"));
  dialogs.expectMessage("Código do produto inválido: digite somente números.");
  EXPECT_FALSE(find("", false, "3a"));
  EXPECT_EQ(shown(), Codes{3});
  EXPECT_TRUE(w.qproduto.active());
}

TEST_F(PrecoTest, PricesAndCostShowAsTheUsersRightsAllow) {
  // The dollar price is set to 7 because no other price checked on this row has that value. A cell
  // reading "7,00" is therefore one whose real figure was withheld.
  exec("update produtos set dolar=7 where codigo=1");
  exec("update vendedor set o011='S', o013='N' where cod=1");
  conexao.IB_TVKTAB.commitRetaining();
  TFormpreco& w = consult();
  ASSERT_TRUE(find("cimento cp"));
  // Table n sits in column n + 1 of the grid, so column 4 is table 3. The cost is in the last
  // column, 12.
  const auto cell = [&w](int column) { return w.DBGrid1.cellText(0, column); };
  ASSERT_EQ(w.DBGrid1.columnCount(), 13);
  EXPECT_EQ(w.DBGrid1.titleText(4), "Tabela 3");
  EXPECT_EQ(cell(0), "Cimento CP II 50kg");
  EXPECT_EQ(cell(1), "Votoran");
  EXPECT_EQ(cell(2), "32,90") << "table 1 with up to four places";
  EXPECT_EQ(cell(3), "31,90");
  EXPECT_EQ(cell(4), "7,00") << "no right to table 3: the dollar price";
  EXPECT_EQ(cell(12), "25,00") << "O001: the cost";
  EXPECT_EQ(w.dbestoque.text(), "100");
  EXPECT_EQ(w.dbembala.text(), "1");
  EXPECT_TRUE(w.btvenda.enabled());

  // consult destroys the previous window before making the next, so w and the cell lambda that
  // refers to it must not be used from here on.
  TFormpreco& b = consult(kBeto);
  ASSERT_TRUE(find("cimento cp"));
  EXPECT_EQ(b.DBGrid1.cellText(0, 2), "7,00");
  EXPECT_EQ(b.DBGrid1.cellText(0, 12), "7,00") << "no O001";
  EXPECT_TRUE(b.btvenda.enabled()) << "flags not set are no refusal";
  // With his flags not set, Beto sees the dollar price but may still start a sale. Only an
  // explicit "N", here in all six flags, turns the button off in this test.
  for (const char* flag : {"O011", "O012", "O013", "O014", "O015", "O016"}) setFlag(kBeto, flag, "N");
  TFormpreco& refused = consult(kBeto);
  ASSERT_TRUE(find("cimento cp"));
  EXPECT_FALSE(refused.btvenda.enabled());
  // The key itself is handled, so userKeyDown returns true. That nothing was sold shows only in
  // the empty list and in the count staying at the one quote that was there beforehand.
  ASSERT_TRUE(refused.userKeyDown(forms::VK_F4));
  EXPECT_TRUE(sold.empty()) << "F4 follows the button";
  EXPECT_EQ(db::toInt64(value("select count(*) from orcamento")), 1);
}

// Enter in the search box runs the search and moves the focus to the grid. F6 then empties the
// brand and group lists but keeps the typed text and the "anywhere" box, and F5 hides the window.
TEST_F(PrecoTest, EnterSearchesAndF6ClearsOnlyTheLists) {
  TFormpreco& w = consult();
  ASSERT_TRUE(w.editpesquisa.userType("brita"));
  ASSERT_TRUE(w.userPressKey(forms::VK_RETURN));
  EXPECT_EQ(shown(), Codes{8});
  EXPECT_EQ(w.activeControl(), &w.DBGrid1);
  ASSERT_TRUE(w.listamarca.userSelectText("Tigre"));
  ASSERT_TRUE(w.listagrupo.userSelectText("Básicos"));
  ASSERT_TRUE(w.tppesq.userClick());
  ASSERT_TRUE(w.userKeyDown(forms::VK_F6));
  EXPECT_EQ(w.listamarca.text(), "");
  EXPECT_EQ(w.listagrupo.text(), "");
  EXPECT_EQ(w.editpesquisa.text(), "brita");
  EXPECT_TRUE(w.tppesq.checked());
  ASSERT_TRUE(w.userKeyDown(forms::VK_F5));
  EXPECT_FALSE(w.visible());
}

TEST_F(PrecoTest, F4StartsASaleWithTheChosenProduct) {
  setSwitch("O061", "S");
  TFormpreco& w = consult();
  ASSERT_TRUE(w.listamarca.userSelectText("Tigre"));
  ASSERT_TRUE(find("brita"));
  ASSERT_TRUE(w.userKeyDown(forms::VK_F4));
  ASSERT_EQ(sold.size(), 1u);
  // The fixture's fake sales window recorded the code of the quote that was current when it was
  // called. The same code must have gone to the hub and must find the header and item rows below.
  const std::int64_t code = sold.front();
  EXPECT_GT(code, 0) << "from the generator";
  EXPECT_EQ(listedAlone, std::vector<std::int64_t>{code});
  // Client 11 and payment condition 3 come from the company row that the fixture updates. Joining
  // a null with || gives null in SQL, so the match also proves that each of these columns was
  // filled.
  EXPECT_EQ(
      text("select vo||dtorca||' '||tabela||rcp||tipopr||empresa||' '||codcli||' '||codpagto||' '||vendedor||tipo "
           "from orcamento where codigo=:c",
           {{"c", code}}),
      std::string("V") + toIso(today()) + " 1CP1 11 3 1P");
  // One unit of product 8 at 70.0000 with no discount gives the total of 70.00. The due date and
  // the delivery date are both today.
  EXPECT_EQ(
      text("select produto||' '||qtde||' '||desconto||' '||unitario||' '||ree||vd||' '||total||' '||cc||nat||apl||"
           "' '||vencto||' '||qts||' '||empresa||' '||dtentrega||' '||comissao from itensorca where orcamento=:c",
           {{"c", code}}),
      "8 1.000 0.00 70.0000 TV 70.00 111 " + toIso(today()) + " 0.000 1 " + toIso(today()) + " 0.00");
  EXPECT_EQ(w.listamarca.text(), "Tigre") << "coming back from the sales window keeps the filters";
}

// The steps share one database and the counts come last, so they cover all of the attempts: one
// quote, the one already there, and no items.
TEST_F(PrecoTest, NothingIsWrittenWithoutAProductASalesWindowOrBoth) {
  TFormpreco& w = consult();
  dialogs.expectMessage("Escolha um produto");
  ASSERT_TRUE(w.btvenda.userClick());
  // A search that matches nothing still succeeds. The list is merely empty, so F4 gives the same
  // message as before any search.
  ASSERT_TRUE(find("nada disso"));
  dialogs.expectMessage("Escolha um produto");
  ASSERT_TRUE(w.userKeyDown(forms::VK_F4));

  ASSERT_TRUE(find("brita"));
  // An empty callback stands for a sales window that is not installed. A product is chosen by now,
  // so the message can only concern the window.
  session.editors.venda = nullptr;
  dialogs.expectMessage(core::kWindowNotAvailable);
  ASSERT_TRUE(w.userKeyDown(forms::VK_F4));

  // An item the database refuses takes its header with it.
  session.editors.venda = [this](bool) { sold.push_back(0); };
  // The trigger refuses every insert into itensorca, which makes the item fail while the header's
  // table still accepts rows.
  exec("create exception sem_itens 'itens recusados'");
  exec("create trigger itensorca_recusa for itensorca before insert as begin exception sem_itens; end");
  conexao.IB_TVKTAB.commitRetaining();
  dialogs.expectError();
  ASSERT_TRUE(w.userKeyDown(forms::VK_F4));
  // The callback above would have pushed a 0, so an empty list shows that the sales window was not
  // called after the failure.
  EXPECT_TRUE(sold.empty());
  EXPECT_EQ(db::toInt64(value("select count(*) from orcamento")), 1);
  EXPECT_EQ(db::toInt64(value("select count(*) from itensorca")), 0);
}

// The two inserts overlap on purpose: the other connection begins its quote first but posts it
// only after this window has made its own. A code worked out from the highest one stored would
// collide here, while the generator gives each a different one.
TEST_F(PrecoTest, TwoWorkstationsStartingSalesGetTheirOwnQuotes) {
  db::Database other;
  other.setDatabaseName(file.path());
  other.open();
  db::DataSet theirs(other.defaultTransaction(), "orcamento", "ORCAMENTO", "CODIGO", "GEN_ORCAMENTO_ID");
  theirs.setSql("select * from orcamento where codigo=0");
  theirs.open();
  theirs.insert();
  theirs.fieldByName("VO").setAsString("V");
  TFormpreco& w = consult();
  ASSERT_TRUE(find("brita"));
  ASSERT_TRUE(w.userKeyDown(forms::VK_F4));
  theirs.post();
  other.defaultTransaction().commit();
  conexao.IB_TVKTAB.commitRetaining();
  ASSERT_EQ(sold.size(), 1u);
  EXPECT_NE(sold.front(), theirs.fieldByName("CODIGO").asInt64());
  // Three quotes are the one there beforehand, this window's and the other workstation's.
  EXPECT_EQ(db::toInt64(value("select count(*) from orcamento")), 3);
}

TEST_F(PrecoTest, TheCalculatorIsTheFirstOneInstalled) {
  namespace fs = std::filesystem;
  // The folder holds two candidates. The gnome-calculator file has no execute permission, so it
  // must be passed over and kcalc started.
  const fs::path bin = lumenar::test::scratchDir() / "calc-bin";
  fs::create_directories(bin);
  std::ofstream(bin / "gnome-calculator") << "not executable\n";
  std::ofstream(bin / "kcalc") << "#!/bin/sh\n";
  fs::permissions(bin / "kcalc", fs::perms::owner_all);
  // The value is copied into a string at once because a later setenv may invalidate the pointer
  // that getenv returned. The copy is what restores PATH at the end.
  const char* before = std::getenv("PATH");
  const std::string saved = before ? before : "";
  ::setenv("PATH", ("/nowhere::" + bin.string()).c_str(), 1);
  TFormpreco& w = consult();
  dialogs.expectRunProgram((bin / "kcalc").string());
  ASSERT_TRUE(w.btcalculadora.userClick());
  // The false makes the start of the program fail, which must produce a message naming the full
  // path that was tried.
  dialogs.expectRunProgram((bin / "kcalc").string(), false)
      .expectMessage("Não foi possível abrir a calculadora " + (bin / "kcalc").string() + ".");
  ASSERT_TRUE(w.btcalculadora.userClick());
  ::setenv("PATH", (lumenar::test::scratchDir() / "no-calculators").c_str(), 1);
  dialogs.expectMessage(
      "Nenhuma calculadora encontrada neste computador. Instale uma calculadora, por exemplo a gnome-calculator.");
  // The window is still the one opened under the earlier PATH, so this result requires the search
  // to be made at the click and not when the window is created.
  ASSERT_TRUE(w.btcalculadora.userClick());
  ::setenv("PATH", saved.c_str(), 1);
}

}  // namespace
}  // namespace lumenar::registrations::test
