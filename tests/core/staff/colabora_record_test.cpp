// The record page: the CPF/CNPJ check on leaving the field, the password that
// is only ever set (stored hashed, never shown), the search, new and delete.
#include "tests/core/staff/colabora_fixture.h"

namespace lumenar::core::test {
namespace {

using forms::DialogResult;

// Checks the record page and the actions around it, from typing in a field to the row left in
// vendedor. Edits are typed through the controls and reach the table when a field or page is left,
// so the tests move the focus or change page before they read the database. Searches refill the
// shared conexao.colabora dataset, and deletion acts on its current row. Dialogs are queued in the
// order in which they must appear. The last tests cover closing the window, the role list and the
// clients page.
TEST_F(ColaboraTest, CpfOrCnpjCheckedOnLeavingTheField) {
  struct Case {
    const char* typed;
    const char* routineMessage;  // shown by the check-digit routine first, or null
    const char* question;        // null: accepted
    DialogResult answer;
    const char* stored;
    const char* focusAfter;
  };
  // The answer decides what becomes of a refused number: No empties the field and lets the focus
  // move on to dbrg, Yes keeps the text and returns the focus to dbcpf. An empty field is asked
  // about as a CPF.
  const Case cases[] = {
      {"111.444.777-35", nullptr, nullptr, DialogResult::Yes, "111.444.777-35", "dbrg"},
      {"11.222.333/0001-81", nullptr, nullptr, DialogResult::Yes, "11.222.333/0001-81", "dbrg"},
      {"111.444.777-00", nullptr, "CPF inválido !!! Digitar novamente ?", DialogResult::No, "", "dbrg"},
      {"11.222.333/0001-00", nullptr, "CNPJ inválido !!! Digitar novamente ?", DialogResult::Yes, "11.222.333/0001-00",
       "dbcpf"},
      // 13 digits: a CNPJ base of 11, a length the routine refuses.
      {"1122233300018", "CPF/CNPJ inválido", "CNPJ inválido !!! Digitar novamente ?", DialogResult::No, "", "dbrg"},
      {"", "CPF/CNPJ inválido", "CPF inválido !!! Digitar novamente ?", DialogResult::No, "", "dbrg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each pass starts from an empty column, set before the window reads the row, so a number
    // stored by the previous case cannot pass for this one's result.
    exec("update vendedor set cpf = null where cod = :c", {{"c", kCarlos}});
    TFormcolabora& f = open(kAna, kCarlos);
    ASSERT_TRUE(f.framecolabora.userSelectPage(1));
    ASSERT_TRUE(f.dbcpf.setFocus());
    if (*c.typed) f.dbcpf.userType(c.typed);
    // The routine's message comes before the question, so it is queued first.
    if (c.routineMessage) dialogs.expectMessage(c.routineMessage);
    if (c.question) dialogs.expectQuestion(c.question, c.answer);
    f.dbrg.setFocus();
    // Pending messages are run first, so the focus is read only after anything posted on leaving
    // the field has taken effect.
    app.processMessages();
    dialogs.verifyAllConsumed();
    EXPECT_EQ(staffText("CPF", kCarlos), c.stored);
    ASSERT_NE(f.activeControl(), nullptr);
    EXPECT_EQ(f.activeControl()->name(), c.focusAfter);
    f.close();
  }
}

TEST_F(ColaboraTest, PasswordIsOnlySetAndStoredAsAHash) {
  TFormcolabora& f = open(kAna, kAna);
  ASSERT_TRUE(f.framecolabora.userSelectPage(1));
  EXPECT_EQ(f.edsenhacad.text(), "") << "the stored password is never shown";
  f.edsenhacad.userType("nova123");
  EXPECT_EQ(f.edsenhacad.text(), "nova12") << "six characters at most";
  f.dbnome.setFocus();
  EXPECT_EQ(f.edsenhacad.text(), "") << "leaving the field takes the password away from the screen";
  // Changing page stores the new password, so the column is read after this.
  f.framecolabora.userSelectPage(0);
  const std::string stored = staffText("SENHA", kAna);
  EXPECT_TRUE(security::isPasswordHash(stored));
  // The hash must match the six characters the field kept, not the seven that were typed.
  EXPECT_TRUE(security::verifyPassword("nova12", stored));
  EXPECT_EQ(stored.find("nova12"), std::string::npos);
  // The same round is made again with nothing typed; the column must still hold exactly the same
  // hash.
  f.framecolabora.userSelectPage(1);
  EXPECT_EQ(f.edsenhacad.text(), "");
  f.dbnome.setFocus();
  f.framecolabora.userSelectPage(0);
  EXPECT_EQ(staffText("SENHA", kAna), stored) << "an empty field keeps the password";
}

TEST_F(ColaboraTest, SearchByNameAndCity) {
  exec("update vendedor set cidade = 'Campinas' where cod in (1, 4)");
  struct Case {
    const char* name;
    const char* city;
    const char* order;
    std::vector<std::int64_t> found;
  };
  // The search ignores case and matches inside the text: "ca" finds Caio and Carlos, "a" with city
  // "amp" finds Ana and Carlos through "Campinas". The quote in "o'b" must not break the query,
  // and empty fields list everyone.
  const Case cases[] = {{"ca", "", "Nome", {kCaio, kCarlos}},
                        {"a", "amp", "Cod", {kAna, kCarlos}},
                        {"o'b", "", "Nome", {}},
                        {"", "", "Nome", {kAna, kBeto, kCaio, kCarlos}}};
  // One window serves all the cases, so each search must replace the filter of the one before.
  TFormcolabora& f = open(kAna, kAna);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.editpesquisa.setText(c.name);
    f.listacidade.setText(c.city);
    f.listaordem.setText(c.order);
    f.btconsultar.userClick();
    std::vector<std::int64_t> found;
    for (conexao.colabora.first(); !conexao.colabora.eof(); conexao.colabora.next())
      found.push_back(conexao.colabora.fieldByName("COD").asInt64());
    EXPECT_EQ(found, c.found);
  }
}

// Typed "%" and "_" are letters; texts the database cannot hold (lengths
// around the largest bound text, accented letters taking two bytes, and far
// beyond) find nothing, with no error box.
TEST_F(ColaboraTest, WildcardsAreLettersAndOverlongTextsFindNothing) {
  // Only Ana's row holds the two signs. Taken as a wildcard, "%" would find all four people
  // instead of her alone, and "_" would find people although no name contains it.
  exec("update vendedor set nome = 'Ana 100%', cidade = 'Santa_Rita' where cod = :c", {{"c", kAna}});
  TFormcolabora& f = open(kAna, kAna);
  const auto found = [&](const std::string& name, const std::string& city) {
    f.editpesquisa.setText(name);
    f.listacidade.setText(city);
    f.listaordem.setText("Cod");
    f.btconsultar.userClick();
    std::vector<std::int64_t> codes;
    for (conexao.colabora.first(); !conexao.colabora.eof(); conexao.colabora.next())
      codes.push_back(conexao.colabora.fieldByName("COD").asInt64());
    return codes;
  };
  EXPECT_EQ(found("%", ""), (std::vector<std::int64_t>{kAna}));
  EXPECT_EQ(found("_", ""), (std::vector<std::int64_t>{}));
  EXPECT_EQ(found("", "a_R"), (std::vector<std::int64_t>{kAna}));
  for (std::size_t length : {32764u, 32765u, 32766u, 32767u, 100000u}) {
    for (const std::string letter : {"a", "á"}) {
      SCOPED_TRACE(std::to_string(length) + letter);
      std::string typed;
      // Built by appending because "á" takes two bytes and cannot be repeated as a single char;
      // 32764 of them make 65528 bytes.
      for (std::size_t i = 0; i < length; ++i) typed += letter;
      EXPECT_TRUE(found(typed, "").empty());
      EXPECT_TRUE(found("", typed).empty());
    }
  }
  dialogs.verifyAllConsumed();
}

TEST_F(ColaboraTest, NewCollaboratorAndDelete) {
  TFormcolabora& f = open(kAna, kAna);
  // The new record opens on page 1. Ana has O025 "S", so the password field shows although the
  // record is not hers.
  f.btnovo.userClick();
  EXPECT_EQ(f.framecolabora.activePageIndex(), 1);
  EXPECT_TRUE(f.edsenhacad.visibleInTree());
  f.dbnome.userType("Dora Nova");
  f.edsenhacad.userType("dor123");
  f.dbnome.setFocus();
  f.framecolabora.userSelectPage(0);
  // The code is read back by name, since the test does not choose it.
  const std::int64_t dora = db::toInt64(value("select cod from vendedor where nome = 'Dora Nova'"));
  EXPECT_TRUE(security::verifyPassword("dor123", staffText("SENHA", dora)));

  // The first click is answered No and the row must stay; the second is answered Yes and it must
  // go.
  dialogs.expectQuestion("Deseja realmente excluir esse item ?", DialogResult::No)
      .expectQuestion("Deseja realmente excluir esse item ?", DialogResult::Yes);
  // btexcluir deletes the current row of the dataset, so it is placed on Dora first.
  ASSERT_TRUE(conexao.colabora.locate("COD", db::Value{dora}));
  f.btexcluir.userClick();
  EXPECT_EQ(db::toInt64(value("select count(*) from vendedor where cod = :c", {{"c", dora}})), 1);
  f.btexcluir.userClick();
  EXPECT_EQ(db::toInt64(value("select count(*) from vendedor where cod = :c", {{"c", dora}})), 0);
}

TEST_F(ColaboraTest, NeitherTheLoggedUserNorTheLastUserAdministratorIsDeleted) {
  // Beto's O002 is "N" in the fixture; he needs "S" here for the delete button to accept his
  // click.
  exec("update vendedor set o002 = 'S' where cod = :c", {{"c", kBeto}});
  struct Case {
    std::int64_t user, row;
    const char* refusal;
  } const cases[] = {
      {kAna, kAna, "Não é possível excluir o usuário que está usando o sistema."},
      {kBeto, kAna, "Não é possível excluir o último usuário com acesso ao controle de usuários (opção 025)."},
  };
  // Only Ana has O025 "S", so deleting her from Beto's session would leave nobody to manage users.
  // No confirmation is queued: the refusal comes in its place.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    TFormcolabora& f = open(c.user, c.row);
    dialogs.expectMessage(c.refusal);
    ASSERT_TRUE(f.btexcluir.userClick());
    EXPECT_EQ(db::toInt64(value("select count(*) from vendedor where cod = :c", {{"c", c.row}})), 1);
    f.close();
  }
}

TEST_F(ColaboraTest, ClosingMakesEditsDurableAndReloadsTheLoggedUser) {
  TFormcolabora& f = open(kAna, kBeto);
  f.framecolabora.userSelectPage(1);
  f.dbcidade.userType("Valinhos");
  f.dbnome.setFocus();
  f.framecolabora.setActivePageIndex(0);
  f.btsair.userClick();
  EXPECT_FALSE(f.visible());
  // The window stood on Beto's row, yet the user loaded after the close is still Ana.
  EXPECT_EQ(funcoes->fusuario.fieldByName("COD").asInt64(), kAna);
  // The rollback throws away whatever was not committed, so the city can survive only if closing
  // the window committed it.
  conexao.IB_TVKTAB.rollback();
  EXPECT_EQ(staffText("CIDADE", kBeto), "Valinhos") << "the close committed the edit";
}

TEST_F(ColaboraTest, RoleLabelEditsTheRoleListAndReloadsIt) {
  forms::Form codes(app, "TFormmotivo");
  std::string caption;
  // Runs while the label's click is in progress, in place of the modal role window: vtipomotivo
  // must already be "Tvd", and the role added here must be in the list once the click returns.
  app.setModalHandler("TFormmotivo", [&](forms::Form& f) {
    caption = f.caption();
    EXPECT_EQ(state.vtipomotivo, "Tvd");
    exec("insert into cancelamotivo (codigo, nome, tipo) values (11, 'Caixa', 'Tvd')");
    f.close();
  });
  TFormcolabora& f = open(kAna, kCarlos);
  f.framecolabora.userSelectPage(1);
  // The fixture has one role; the count of 2 below is reached without reopening the window.
  EXPECT_EQ(f.dbtipo.itemCount(), 1);
  EXPECT_TRUE(f.lfuncao.userClick());
  EXPECT_EQ(caption, "Classificação de colaboradores");
  EXPECT_EQ(f.dbtipo.itemCount(), 2);
}

TEST_F(ColaboraTest, ClientsPageListsTheSellersClients) {
  const char* insert = "insert into clientes (codigo, nome, vendedor) values (:c, :n, :v)";
  // Stored in reverse alphabetical order, so the grid must sort by name to show "Armazém Souza"
  // first. Beto's client must not appear.
  exec(insert, {{"c", std::int64_t{1}}, {"n", std::string("Zeca Ferragens")}, {"v", kCarlos}});
  exec(insert, {{"c", std::int64_t{2}}, {"n", std::string("Armazém Souza")}, {"v", kCarlos}});
  exec(insert, {{"c", std::int64_t{3}}, {"n", std::string("Cliente do Beto")}, {"v", kBeto}});
  TFormcolabora& f = open(kAna, kCarlos);
  ASSERT_TRUE(f.framecolabora.userSelectPage(4));
  ASSERT_EQ(f.gridclientes.rowCount(), 2);
  EXPECT_EQ(f.gridclientes.cellText(0, 1), "Armazém Souza");
  EXPECT_EQ(f.gridclientes.cellText(1, 1), "Zeca Ferragens");
}

}  // namespace
}  // namespace lumenar::core::test
