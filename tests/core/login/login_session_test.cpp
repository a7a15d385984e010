// The session a login opens, with the real main menu beside the login
// window: who may log in, what the password box keeps (nothing), which
// terminal the session holds, and every way it ends.
#include <memory>
#include <string>

#include "core/menu/menu.h"
#include "platform/db/error.h"
#include "tests/core/login/login_fixture.h"

namespace lumenar::core::test_login {
namespace {

class LoginSessionTest : public LoginTest {
 protected:
  Tmenu1* menu = nullptr;

  void SetUp() override {
    LoginTest::SetUp();
    menu = &app.createForm<Tmenu1>(session);
    session.menu1 = menu;
    session.showMenu = [this] {
      ++menuShown;
      menu->show();
    };
    login->show();
  }
  // Types the user as he would, whether the list offers it or not.
  void attempt(const char* user, const char* password, const char* terminal) {
    login->vnusuario.setText(user);
    loginAs("", password, terminal);
  }
};

TEST_F(LoginSessionTest, LoginAttempts) {
  struct Attempt {
    const char* user;
    const char* password;
    const char* terminal;
    const char* refusal;     // nullptr: logged in
    const char* session;     // the session's terminal afterwards; "" while none is open
    const char* vendas;      // marks afterwards
    const char* caixa;
  } const attempts[] = {
      {"6 - Juliana Desligada", "ex", "01-Vendas", "Senha inválida !!", "", "(null)", "(null)"},     // former employee
      {"5 - Marcos Representante", "rep", "01-Vendas", "Senha inválida !!", "", "(null)", "(null)"},  // seller only
      {"Administrador", "adm123", "01-Vendas", "Usuário inválido", "", "(null)", "(null)"},           // free text
      {kAdmin, "errada", "01-Vendas", "Senha inválida !!", "", "(null)", "(null)"},
      {kAdmin, "adm123", "01-Vendas", nullptr, "01-Vendas", kThisPc, "(null)"},
      // Refused on another terminal: the session keeps its own.
      {kSeller, "errada", "02-Caixa", "Senha inválida !!", "01-Vendas", kThisPc, "(null)"},
      // Passed on another terminal: the open session ends first, its terminal freed.
      {kSeller, "venda", "02-Caixa", nullptr, "02-Caixa", "", kThisPc},
  };
  for (const Attempt& a : attempts) {
    SCOPED_TRACE(std::string(a.user) + "/" + a.password + "@" + a.terminal);
    if (a.refusal) dialogs.expectMessage(a.refusal);
    attempt(a.user, a.password, a.terminal);
    EXPECT_EQ(login->vsenhausuario.text(), "") << "no password stays in the box";
    EXPECT_EQ(state.sessionOpen, *a.session != '\0');
    if (state.sessionOpen) {
      EXPECT_EQ(state.vterminal, a.session);
    }
    EXPECT_EQ(mark("01-Vendas"), a.vendas);
    EXPECT_EQ(mark("02-Caixa"), a.caixa);
    dialogs.verifyAllConsumed();
  }
  EXPECT_EQ(state.authenticatedUserCode, 2);

  ASSERT_TRUE(menu->btp8.userClick());  // "Sair"
  EXPECT_FALSE(state.sessionOpen);
  EXPECT_EQ(mark("01-Vendas"), "") << "freed by the OK that passed";
  EXPECT_EQ(mark("02-Caixa"), "") << "only the terminal logged into";
  EXPECT_TRUE(login->active());
}

TEST_F(LoginSessionTest, ActivationKeepsTheSessionsTerminalAndTheMenusXEndsIt) {
  loginAs(kAdmin, "adm123", "02-Caixa");
  ASSERT_TRUE(state.sessionOpen);
  // Left marked by this workstation earlier: activation puts the box on it.
  exec("update cancelamotivo set nregpc = 'PC-A' where nome = '1-Caixa'");
  ASSERT_TRUE(app.activateForm(*menu));
  ASSERT_TRUE(app.activateForm(*login));
  ASSERT_EQ(login->vnterminallogin.text(), "1-Caixa");
  EXPECT_EQ(state.vterminal, "02-Caixa");
  login->vsenhausuario.setText("adm123");
  ASSERT_TRUE(app.activateForm(*menu));
  ASSERT_TRUE(menu->userClose());  // the title-bar X
  EXPECT_TRUE(login->active());
  EXPECT_EQ(login->vsenhausuario.text(), "") << "the login shows again with an empty password box";
  EXPECT_EQ(mark("02-Caixa"), "");
  EXPECT_EQ(mark("1-Caixa"), kThisPc);
}

TEST_F(LoginSessionTest, ClosingTheLoginWindowAsksAndFreesTheTerminal) {
  loginAs(kAdmin, "adm123");
  const std::string question = "O terminal 01-Vendas está em uso nesta sessão. Fechar o sistema e liberar o terminal?";
  dialogs.expectQuestion(question, forms::DialogResult::No);
  ASSERT_TRUE(login->userClose());
  EXPECT_TRUE(login->visible());
  EXPECT_TRUE(menu->visible());
  EXPECT_EQ(mark("01-Vendas"), kThisPc);

  dialogs.expectQuestion(question, forms::DialogResult::Yes);
  ASSERT_TRUE(login->btncancela.userClick());
  EXPECT_TRUE(app.terminated());
  EXPECT_FALSE(menu->visible());
  EXPECT_EQ(mark("01-Vendas"), "");
}

TEST_F(LoginSessionTest, ALostConnectionEndsTheSessionAndTheLoginAsksAgain) {
  app.OnConnectionLost = [this] { login->sessionLost(); };
  loginAs(kAdmin, "adm123");
  forms::Form window(app, "TFormtabela");
  app.setModalHandler("TFormtabela", [&](forms::Form&) {
    app.guarded([] { throw db::DbError("connection shutdown", -902, {335544856}); });
  });
  dialogs.expectError("A conexão com o banco de dados foi perdida. Entre no sistema novamente.");
  window.showModal();
  app.processMessages();
  EXPECT_FALSE(menu->visible());
  EXPECT_FALSE(state.sessionOpen);
  EXPECT_EQ(login->vsenhausuario.text(), "");
  EXPECT_EQ(dialogs.shown().back().details, "connection shutdown");

  loginAs(kAdmin, "adm123");  // on a new connection
  EXPECT_TRUE(state.sessionOpen);
  EXPECT_EQ(mark("01-Vendas"), kThisPc);
}

TEST_F(LoginSessionTest, TheTerminalEditorLeavesTheBoxOnTheTerminalRenamed) {
  app.setModalHandler("TFormmotivo", [this](forms::Form& f) {
    exec("update cancelamotivo set nome = '03-Caixa' where nome = 'Caixa'");
    f.setModalResult(forms::ModalResult::Ok);
  });
  dialogs.expectMessage(kTerminalNumberMessage).expectPassword("adm123");
  loginAs(kAdmin, "adm123", "Caixa");
  EXPECT_EQ(login->vnterminallogin.text(), "03-Caixa");
  EXPECT_FALSE(state.sessionOpen);
}

}  // namespace
}  // namespace lumenar::core::test_login
