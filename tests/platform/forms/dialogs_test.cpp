// Scripted dialogs: the answer a test gives takes the handler down the right
// branch, and anything the script did not foresee reaches the test as a
// failure, even through the error box every handler runs under.
#include <gtest/gtest.h>

#include <filesystem>
#include <new>

#include <functional>
#include <string_view>
#include <utility>

#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/db/value.h"
#include "platform/forms/application.h"
#include "platform/forms/button.h"
#include "platform/forms/form.h"
#include "platform/forms/list_box.h"
#include "platform/forms/scripted_dialogs.h"
#include "tests/support/test_db.h"

namespace lumenar::forms {
namespace {

// A small list form with a delete button stands in for application code, and the fixture builds
// the dialogs, then the application, then the form, because each needs the one before it. A test
// usually queues the expected boxes first and then clicks the button. The click runs the form's
// handler, or one the test put in its place, and the dialog calls made there use up the queue in
// order. What remains to check is the list, the record of shown boxes and any leftover script
// entries.
class TFormlista : public Form {
 public:
  explicit TFormlista(Application& app) : Form(app, "TFormlista") {
    lista.items().assign({"Caixa", "Vendas"});
    // The handler removes whatever itemIndex() points at, so a row is selected up front. Index 0
    // is "Caixa", which is why one confirmed removal leaves just "Vendas".
    lista.setItemIndex(0);
    btnexclui.OnClick = [this] { btnexcluiClick(); };
  }
  ListBox lista{*this, "lista"};
  Button btnexclui{*this, "btnexclui"};

  void btnexcluiClick() {
    // The question comes before any change to the list, so an answer of No, or an exception out of
    // confirm(), leaves both items in place.
    if (!application().dialogs().confirm("Deseja realmente excluir esse item ?")) return;
    lista.items().remove(lista.itemIndex());
    application().dialogs().message("Item excluído");
  }
};

class DialogsTest : public ::testing::Test {
 protected:
  ScriptedDialogs dialogs;
  Application app{dialogs};
  TFormlista& frm = app.createForm<TFormlista>(app);
  // A user's click is refused on a hidden form, so the form has to be up before a test clicks
  // anything.
  void SetUp() override { frm.show(); }
};

TEST_F(DialogsTest, TheScriptedAnswerTakesItsBranch) {
  // The first click takes the No and ends there; the second takes the Yes and goes on to the
  // message. Two clicks therefore use up three entries.
  dialogs.expectQuestion("Deseja realmente excluir esse item ?", DialogResult::No)
      .expectQuestion("Deseja realmente excluir esse item ?", DialogResult::Yes)
      .expectMessage("Item excluído");
  frm.btnexclui.userClick();
  EXPECT_EQ(frm.lista.items().count(), 2) << "No leaves the list as it was";
  frm.btnexclui.userClick();
  EXPECT_EQ(frm.lista.items().lines(), std::vector<std::string>{"Vendas"});
  EXPECT_NO_THROW(dialogs.verifyAllConsumed());
  ASSERT_EQ(dialogs.shown().size(), 3u);
  EXPECT_EQ(dialogs.shown()[0].caption, "Atenção");
  EXPECT_EQ(dialogs.shown()[0].kind, DialogKind::YesNo);
}

// What another workstation does while a question waits runs before the
// answer reaches the handler, and may script the dialogs that follow.
TEST_F(DialogsTest, AnActionRunsWhileItsBoxWaitsForTheAnswer) {
  // The callback runs inside confirm(), before it returns. The list grows to Caixa, Vendas,
  // Compras, and then the Yes removes index 0, leaving Vendas and Compras. The closing message is
  // queued only in here, so the script must accept new entries while one is being answered.
  dialogs.expectQuestion("Deseja realmente excluir esse item ?", DialogResult::Yes).whileShown([this] {
    EXPECT_EQ(frm.lista.items().count(), 2) << "not yet answered";
    frm.lista.items().add("Compras");
    dialogs.expectMessage("Item excluído");
  });
  frm.btnexclui.userClick();
  EXPECT_EQ(frm.lista.items().lines(), (std::vector<std::string>{"Vendas", "Compras"}));
  EXPECT_NO_THROW(dialogs.verifyAllConsumed());
}

TEST_F(DialogsTest, AnUnforeseenDialogFailsTheTest) {
  EXPECT_THROW(frm.btnexclui.userClick(), ScriptError) << "no dialog was expected";
  dialogs.expectQuestion("Confirma ?", DialogResult::Yes);
  EXPECT_THROW(frm.btnexclui.userClick(), ScriptError) << "another text was expected";
  dialogs.expectMessage();
  EXPECT_THROW(frm.btnexclui.userClick(), ScriptError) << "another kind was expected";
  // All three clicks throw out of confirm(), ahead of the removal, so the list still has both
  // items.
  EXPECT_EQ(frm.lista.items().count(), 2);
}

TEST_F(DialogsTest, VerifyReportsLeftoversAndFailuresThatWindowCodeSwallowed) {
  // This handler swallows the ScriptError too, so the click returns normally and the failure
  // survives only in what the dialogs recorded.
  frm.btnexclui.OnClick = [this] {
    try {
      frm.btnexcluiClick();
    } catch (...) {
    }
  };
  frm.btnexclui.userClick();
  dialogs.expectMessage("Nunca mostrada");
  // A plain try is used instead of EXPECT_THROW because the text must be examined: a single error
  // has to name both the swallowed failure and the leftover entry.
  try {
    dialogs.verifyAllConsumed();
    ADD_FAILURE() << "verifyAllConsumed passed";
  } catch (const ScriptError& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("unexpected Yes/No question \"Deseja realmente excluir esse item ?\""), std::string::npos)
        << what;
    EXPECT_NE(what.find("\"Nunca mostrada\" was never shown"), std::string::npos) << what;
  }
}

TEST_F(DialogsTest, AHandlerErrorGoesToTheErrorBoxAndTheRunGoesOn) {
  frm.btnexclui.OnClick = [] { throw db::DbError("lock conflict on no wait transaction"); };
  dialogs.expectError("lock conflict on no wait transaction");
  // A true result means the click was delivered, even though its handler threw. Unlike a
  // ScriptError, the DbError does not pass through userClick.
  EXPECT_TRUE(frm.btnexclui.userClick());
  EXPECT_NO_THROW(dialogs.verifyAllConsumed());
}

// The engine's own failures, met as a user would meet them, reach the error
// box in Portuguese with the engine's words under "Detalhes".
TEST_F(DialogsTest, EngineErrorsAreShownInPortugueseWithTheirDetails) {
  test::TestDatabase file;
  db::Database database;
  database.setDatabaseName(file.path());
  database.open();
  db::Transaction& tr = database.defaultTransaction();
  db::execute(tr, "insert into marca (codigo, nome) values (1, 'Tigre')");
  // The row must be committed before the second transaction can update it, and retaining keeps tr
  // usable for the cases below.
  tr.commitRetaining();
  db::Transaction other(database);
  // This update stays uncommitted until the rollback at the end of the test. It holds row 1, which
  // is what makes the update case below run into a conflict.
  db::execute(other, "update marca set nome = 'Amanco' where codigo = 1");

  struct Case {
    const char* sql;
    const char* text;
  } const cases[] = {
      {"select cast('doze' as integer) from rdb$database",
       "Valor inválido: confira os números e as datas digitados."},
      {"update marca set nome = 'Fortlev' where codigo = 1",
       "Este registro está sendo alterado em outro terminal. Tente de novo em instantes."},
      {"insert into marca (codigo, nome) values (1, 'Tigre')", "Já existe um registro com esse código."},
      {"insert into marca (codigo, nome) values (2, 'Tigre \U0001F600')",
       "O texto tem caracteres que o banco de dados não aceita, como emojis e alguns símbolos. Apague-os ou troque-os "
       "por outros."},
      {"insert into marca (codigo, nome) values (2, 'Tigre Tubos e Conexões Hidráulicas para Obras Grandes')",
       "Valor grande demais para o campo."},
      {"select apelido from marca",
       "O banco de dados não tem uma tabela ou coluna que o sistema usa. Atualize o banco (botão \"Upgrade\" da "
       "tela de login) ou chame o suporte."},
  };
  // The cases share one transaction, so a failed statement must leave it usable for the next. Two
  // of them can insert codigo 2 because neither insert succeeds.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    frm.btnexclui.OnClick = [&] {
      // The call is chosen by the lower-case prefix, so the text of a new query case must begin
      // with exactly "select".
      if (std::string_view(c.sql).starts_with("select"))
        db::selectValue(tr, c.sql);
      else
        db::execute(tr, c.sql);
    };
    dialogs.expectError(c.text);
    // A refused click stops the test here, since back() on an empty record would be undefined.
    ASSERT_TRUE(frm.btnexclui.userClick());
    EXPECT_FALSE(dialogs.shown().back().details.empty()) << "the engine's words stay under Detalhes";
  }
  // A text that is not what its field holds: the box itself says which text and what it is not.
  const std::pair<std::function<void()>, const char*> conversions[] = {
      {[] { db::toInt64(db::Value{std::string("abc")}); }, "'abc' não é um número inteiro válido"},
      {[] { db::toDecimal(db::Value{std::string("12,3,4")}, 2); }, "'12,3,4' não é um número válido"},
      {[] { db::toDouble(db::Value{std::string("x1")}); }, "'x1' não é um número válido"},
      {[] { db::toDate(db::Value{std::string("31/02/2024")}); }, "'31/02/2024' não é uma data válida"},
      {[] { db::toTime(db::Value{std::string("meio-dia")}); }, "'meio-dia' não é uma hora válida"},
  };
  for (const auto& [convert, reason] : conversions) {
    frm.btnexclui.OnClick = convert;
    // The table holds just the varying middle of the text: 'abc' gives "Valor inválido: 'abc' não
    // é um número inteiro válido."
    dialogs.expectError("Valor inválido: " + std::string(reason) + ".");
    ASSERT_TRUE(frm.btnexclui.userClick());
  }
  dialogs.verifyAllConsumed();
  other.rollback();
}

// The system's failures reach the error box in Portuguese, the library's
// English words under "Detalhes".
TEST_F(DialogsTest, SystemErrorsAreShownInPortuguese) {
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[] {
         // The exception is built by hand from a path and an error code, so no disk is touched;
         // the box must show that path together with the code's meaning in Portuguese.
         throw std::filesystem::filesystem_error("cannot rename", "/dados/c/boleto/x.REM",
                                                 std::make_error_code(std::errc::operation_not_supported));
       },
       "Não foi possível usar o arquivo /dados/c/boleto/x.REM: operação não suportada por este disco ou sistema de "
       "arquivos."},
      {[] { throw std::bad_alloc(); }, "Memória insuficiente para concluir a operação. Nada mais foi feito."},
  };
  for (const auto& [fail, text] : cases) {
    frm.btnexclui.OnClick = fail;
    dialogs.expectError(text);
    ASSERT_TRUE(frm.btnexclui.userClick());
    EXPECT_FALSE(dialogs.shown().back().details.empty());
  }
  dialogs.verifyAllConsumed();
}

TEST_F(DialogsTest, SilencedDialogsAnswerAsTheirEscapeKey) {
  // Nothing is scripted here, yet the click must not throw: silencing replaces the check against
  // the script.
  dialogs.silence();
  frm.btnexclui.userClick();
  EXPECT_EQ(frm.lista.items().count(), 2) << "the question was answered No without being shown";
  std::string value = "B";
  // A silenced input box counts as cancelled: it returns false and leaves the caller's variable as
  // it was.
  EXPECT_FALSE(dialogs.inputQuery("T-B-P", "Escopo", value));
  EXPECT_EQ(value, "B");
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(DialogsTest, InputBoxesReturnTheDefaultWhenCancelled) {
  Dialogs& d = dialogs;
  // The entries answer the three calls below in order: the cancel gives back the default "B", the
  // same call then gives "P", and the password replaces "old".
  dialogs.expectInputCancel("T-Todos / B-Não preenchidos / P-Pesquisados").expectInput("P").expectPassword("123");
  EXPECT_EQ(d.inputBox("T-B-P", "T-Todos / B-Não preenchidos / P-Pesquisados", "B"), "B");
  EXPECT_EQ(d.inputBox("T-B-P", "T-Todos / B-Não preenchidos / P-Pesquisados", "B"), "P");
  std::string senha = "old";
  EXPECT_TRUE(d.passwordQuery("Senha", "Senha do supervisor", senha));
  EXPECT_EQ(senha, "123");
}

}  // namespace
}  // namespace lumenar::forms
