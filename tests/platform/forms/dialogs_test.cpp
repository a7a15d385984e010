// Scripted dialogs: the answer a test gives takes the handler down the right
// branch, and anything the script did not foresee reaches the test as a
// failure, even through the error box every handler runs under.
#include <gtest/gtest.h>

#include "platform/db/error.h"
#include "platform/forms/application.h"
#include "platform/forms/button.h"
#include "platform/forms/form.h"
#include "platform/forms/list_box.h"
#include "platform/forms/scripted_dialogs.h"

namespace lumenar::forms {
namespace {

class TFormlista : public Form {
 public:
  explicit TFormlista(Application& app) : Form(app, "TFormlista") {
    lista.items().assign({"Caixa", "Vendas"});
    lista.setItemIndex(0);
    btnexclui.OnClick = [this] { btnexcluiClick(); };
  }
  ListBox lista{*this, "lista"};
  Button btnexclui{*this, "btnexclui"};

  void btnexcluiClick() {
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
  void SetUp() override { frm.show(); }
};

TEST_F(DialogsTest, TheScriptedAnswerTakesItsBranch) {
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

TEST_F(DialogsTest, AnUnforeseenDialogFailsTheTest) {
  EXPECT_THROW(frm.btnexclui.userClick(), ScriptError) << "no dialog was expected";
  dialogs.expectQuestion("Confirma ?", DialogResult::Yes);
  EXPECT_THROW(frm.btnexclui.userClick(), ScriptError) << "another text was expected";
  dialogs.expectMessage();
  EXPECT_THROW(frm.btnexclui.userClick(), ScriptError) << "another kind was expected";
  EXPECT_EQ(frm.lista.items().count(), 2);
}

TEST_F(DialogsTest, VerifyReportsLeftoversAndFailuresThatWindowCodeSwallowed) {
  frm.btnexclui.OnClick = [this] {
    try {
      frm.btnexcluiClick();
    } catch (...) {
    }
  };
  frm.btnexclui.userClick();
  dialogs.expectMessage("Nunca mostrada");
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
  EXPECT_TRUE(frm.btnexclui.userClick());
  EXPECT_NO_THROW(dialogs.verifyAllConsumed());
}

TEST_F(DialogsTest, InputBoxesReturnTheDefaultWhenCancelled) {
  Dialogs& d = dialogs;
  dialogs.expectInputCancel("T-Todos / B-Não preenchidos / P-Pesquisados").expectInput("P").expectPassword("123");
  EXPECT_EQ(d.inputBox("T-B-P", "T-Todos / B-Não preenchidos / P-Pesquisados", "B"), "B");
  EXPECT_EQ(d.inputBox("T-B-P", "T-Todos / B-Não preenchidos / P-Pesquisados", "B"), "P");
  std::string senha = "old";
  EXPECT_TRUE(d.passwordQuery("Senha", "Senha do supervisor", senha));
  EXPECT_EQ(senha, "123");
}

}  // namespace
}  // namespace lumenar::forms
