// Logging in: what activation shows, the checks of OK in their order, the
// terminal mark, and who the session user is afterwards.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/paths.h"
#include "platform/db/query.h"
#include "tests/core/login/login_fixture.h"

namespace lumenar::core::test_login {
namespace {

using forms::DialogResult;

// Each case sets its own marks and shows the window anew. Without a mark of PC-A the terminal of
// terminal.txt is expected, and a mark of PC-B changes nothing. A mark of PC-A wins over the file;
// with two of them, 02-Caixa and A1-Caixa, the later in the list is expected. Users are expected
// by name, which puts the codes in the order 1, 3, 4, 2.
TEST_F(LoginTest, ActivationListsTerminalsUsersAndTheWorkstationsTerminal) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> marks;  // terminal, NREGPC
    std::string chosen;
    // Cut to 15 characters while the box keeps the whole name: "Terminal do Balcão Norte" becomes
    // "Terminal do Bal" (8 + 1 + 2 + 1 + 3).
    std::string vterminal;
  };
  const Case cases[] = {
      {{}, "01-Vendas", "01-Vendas"},
      {{{"1-Caixa", "PC-B"}}, "01-Vendas", "01-Vendas"},
      {{{"02-Caixa", kThisPc}, {"A1-Caixa", kThisPc}, {"1-Caixa", "PC-B"}}, "A1-Caixa", "A1-Caixa"},
      {{{"Caixa", "PC-A"}}, "Caixa", "Caixa"},
      {{{"Caixa", "PC-A"}, {"Terminal do Balcão Norte", "PC-A"}}, "Terminal do Balcão Norte", "Terminal do Bal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    // Marks stay in the database from one case to the next, so they are cleared first.
    exec("update cancelamotivo set nregpc = null");
    // Deleting before inserting keeps the long name in the table just once; the first pass finds
    // nothing to delete.
    exec("delete from cancelamotivo where nome = 'Terminal do Balcão Norte'");
    exec("insert into cancelamotivo (nome, tipo) values ('Terminal do Balcão Norte', 'Ter')");
    for (const auto& [terminal, pc] : c.marks)
      exec("update cancelamotivo set nregpc = '" + pc + "' where nome = '" + terminal + "'");
    // Set to the opposite of the "n" expected after the loop, so that the check proves activation
    // wrote it.
    state.vmsgaberta = "s";
    // A window already visible has to be hidden first for show to activate it again.
    login->hide();
    login->show();
    EXPECT_EQ(login->vnterminallogin.items().lines(),
              (std::vector<std::string>{"01-Vendas", "02-Caixa", "1-Caixa", "A1-Caixa", "Caixa",
                                        "Terminal do Balcão Norte"}));
    EXPECT_EQ(login->vnterminallogin.text(), c.chosen);
    EXPECT_EQ(state.vterminal, c.vterminal) << "at most 15 characters";
    EXPECT_EQ(login->Label10.caption(), c.vterminal);
  }
  EXPECT_EQ(state.workstationId, kThisPc);
  EXPECT_EQ(state.vcaminhobd, file.path());
  EXPECT_EQ(state.vmsgaberta, "n");
  EXPECT_FALSE(login->labelcadter.enabled());
  EXPECT_TRUE(login->btupgrad.enabled());
  EXPECT_TRUE(login->config.active());
  EXPECT_EQ(login->vempresa.text(), kMainCompany) << "the first company by code";
  EXPECT_EQ(login->Login.left(), (login->width() - login->Login.width()) / 2);
  // O041 "2" (seller only) and "4" (deactivated) stay off the list.
  EXPECT_EQ(login->vnusuario.items().lines(), (std::vector<std::string>{kAdmin, kCashier, kOldUser, kSeller}));
}

// The first showing gives two messages and the second only one, because the guidance is not
// repeated.
TEST_F(LoginTest, WithoutTerminalFileTheUserListStaysEmpty) {
  std::filesystem::remove(mapPath(R"(c:\txt1\terminal.txt)"));
  // Given a value up front, to show below that an activation without the file leaves it alone.
  state.vterminal = "01-Vendas";
  // The second message is expected without a text here; its content is checked after the showing.
  dialogs.expectMessage("Arquivo terminal.txt não encontrado").expectMessage();  // then what to do, once
  login->show();
  EXPECT_NE(dialogs.shown().back().text.find(mapPath(R"(c:\txt1\terminal.txt)").string()), std::string::npos)
      << "the guidance names the file where it belongs on this computer";
  dialogs.expectMessage("Arquivo terminal.txt não encontrado");
  login->hide();
  login->show();
  EXPECT_TRUE(login->vnusuario.items().empty());
  EXPECT_FALSE(login->config.active()) << "switches not loaded";
  EXPECT_EQ(state.vterminal, "01-Vendas");
  EXPECT_FALSE(login->vnterminallogin.items().empty()) << "terminals are listed before the file is looked for";
}

// A digit anywhere in the name is enough, as in "A1-Caixa"; "Caixa" has none, so the login leads
// to the editor instead of the menu.
TEST_F(LoginTest, TerminalNameMustCarryItsNumber) {
  login->show();
  struct Case {
    const char* terminal;
    bool logsIn;
  };
  const Case cases[] = {{"1-Caixa", true}, {"A1-Caixa", true}, {"Caixa", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.terminal);
    // menuShown adds up over the cases, so each compares with its own start.
    const int menusBefore = menuShown;
    if (!c.logsIn)
      dialogs.expectMessage(kTerminalNumberMessage).expectPassword("adm123");  // the editor needs the administrator
    loginAs(kAdmin, "adm123", c.terminal);
    // The refused terminal must stay unmarked even though user and password were right.
    EXPECT_EQ(mark(c.terminal), c.logsIn ? kThisPc : "(null)");
    EXPECT_EQ(menuShown, menusBefore + (c.logsIn ? 1 : 0));
    if (c.logsIn) {
      EXPECT_EQ(state.vterminal, c.terminal);
    }
  }
  EXPECT_EQ(editorShown, 1);
  EXPECT_EQ(session.Formmotivo->caption(), "Cadastros de Terminais");
  // The same tipo that SetUp gives the terminal rows.
  EXPECT_EQ(state.vtipomotivo, "Ter");
}

// The cases run in one window, so a refused login is tested both before anyone has logged in (case
// 1) and over an earlier user (case 4, where the administrator's code 1 must stay).
TEST_F(LoginTest, CompanyRuleAndTheAuthenticatedUser) {
  login->show();
  struct Case {
    const char* user;
    const char* password;
    const char* company;
    bool logsIn;
    const char* shown = nullptr;  // the user as shown and printed; null: as typed
  };
  const Case cases[] = {
      {kSeller, "venda", kSisterCompany, false},  // O050 "N": his own company only
      {kSeller, "venda", kMainCompany, true},    {kAdmin, "adm123", kSisterCompany, true},  // O050 "S": any company
      {kCashier, "caixa", kMainCompany, false},                                             // O050 empty refuses
      {kCashier, "caixa", kSisterCompany, true},
      {"2", "venda", kMainCompany, true, kSeller},  // typed as a bare code: shown with his name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.user) + " @ " + c.company);
    // A login that passes leaves 01-Vendas marked. Without this reset the next OK would ask about
    // a terminal in use, which no case expects, and a refused case could not find "(null)".
    exec("update cancelamotivo set nregpc = null");
    const std::int64_t before = state.authenticatedUserCode;
    if (!c.logsIn) dialogs.expectMessage("Usuário não tem permissão para acessar essa empresa !!");
    loginAs(c.user, c.password, "01-Vendas", c.company);
    EXPECT_EQ(mark("01-Vendas"), c.logsIn ? kThisPc : "(null)");
    if (c.logsIn) {
      EXPECT_EQ(state.authenticatedUserText, c.shown ? c.shown : c.user);
      EXPECT_EQ(login->vnusuario.text(), state.authenticatedUserText);
      // Comparing the first character works because the codes used here have one digit: "2 -
      // Carlos Vendedor" and a bare "2" both give "2".
      EXPECT_EQ(std::to_string(state.authenticatedUserCode), std::string(c.user).substr(0, 1));
      EXPECT_EQ(sessionUser(), state.authenticatedUserCode) << "fusuario holds the verified user";
      EXPECT_EQ(conexao.empresa.fieldByName("NOME").asString(), c.company);
      // The company dataset must stand on the company logged into, and the state must remember
      // that same record.
      EXPECT_EQ(state.vregempresa, conexao.empresa.recNo());
    } else {
      EXPECT_EQ(state.authenticatedUserCode, before) << "a refused login keeps the session user";
    }
  }
  // Four of the six cases log in.
  EXPECT_EQ(menuShown, 4);
}

// An unknown code, 99, gets the same text as a wrong password. "adm12" is one character short of
// the right one, and the seller's case uses a password that is valid for another user.
TEST_F(LoginTest, RefusalsLeaveTheTerminalUnmarkedAndNoSessionUser) {
  login->show();
  struct Case {
    const char* user;
    const char* password;
    const char* terminal;
    const char* text;
  };
  const Case cases[] = {
      {kAdmin, "adm12", "01-Vendas", "Senha inválida !!"},
      {kSeller, "adm123", "01-Vendas", "Senha inválida !!"},
      {kOldUser, "", "01-Vendas", "Senha inválida !!"},
      {"99 - Ninguém", "", "01-Vendas", "Senha inválida !!"},
      {"", "adm123", "01-Vendas", "Defina um usuário"},
      {kAdmin, "adm123", "", "Defina um terminal"},
      {"Administrador", "adm123", "01-Vendas", "Usuário inválido"},  // free text, no code
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.user) + "/" + c.password + "/" + c.terminal);
    dialogs.expectMessage(c.text);
    // Set directly because some of these users are not in the list, and because loginAs skips an
    // empty user; it then gets "" so that it leaves this text alone.
    login->vnusuario.setText(c.user);
    loginAs("", c.password, c.terminal);
    EXPECT_EQ(mark("01-Vendas"), "(null)");
  }
  EXPECT_EQ(menuShown, 0);
  // Still the initial value, as no case got through.
  EXPECT_EQ(state.authenticatedUserCode, 0);
  EXPECT_FALSE(session.frmfuncoes->fusuario.active()) << "no user was loaded";
}

// The owner's mark decides how many questions come: one for PC-A itself, a second for another PC.
// A No to either stops the login and leaves the mark as it was.
TEST_F(LoginTest, TerminalInUseAsksBeforeTakingItOver) {
  login->show();
  struct Case {
    const char* owner;
    std::vector<DialogResult> answers;  // to kInUse, then kOtherPc
    const char* markAfter;
  };
  const Case cases[] = {
      {"PC-A", {DialogResult::Yes}, "PC-A"},  // this workstation: one question
      {"PC-A", {DialogResult::No}, "PC-A"},
      {"PC-B", {DialogResult::Yes, DialogResult::Yes}, "PC-A"},
      {"PC-B", {DialogResult::Yes, DialogResult::No}, "PC-B"},
      {"PC-B", {DialogResult::No}, "PC-B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.owner) + " " + std::to_string(c.answers.size()));
    // Written afresh for each case, since the one before may have changed the owner.
    exec(std::string("update cancelamotivo set nregpc = '") + c.owner + "' where nome = '02-Caixa'");
    const int menusBefore = menuShown;
    for (std::size_t i = 0; i < c.answers.size(); ++i) dialogs.expectQuestion(i == 0 ? kInUse : kOtherPc, c.answers[i]);
    loginAs(kAdmin, "adm123", "02-Caixa");
    // The last answer decides: Yes then No ends as refused, Yes then Yes as logged in.
    const bool loggedIn = c.answers.back() == DialogResult::Yes;
    EXPECT_EQ(mark("02-Caixa"), c.markAfter);
    // For owner PC-A the mark reads the same after Yes and No, so only the menu count tells the
    // two apart.
    EXPECT_EQ(menuShown, menusBefore + (loggedIn ? 1 : 0));
  }
  for (const auto& r : dialogs.shown()) EXPECT_EQ(r.caption, "Atenção");
}

// Separates the candidate named in the user box from the user whose password was verified; only an
// OK that passes may replace the second.
TEST_F(LoginTest, UserBoxCannotChangeTheAuthenticatedUser) {
  login->show();
  loginAs(kAdmin, "adm123");
  ASSERT_EQ(state.authenticatedUserCode, 1);

  // Only leaves the user box; OK is not clicked.
  chooseUser(kSeller);
  EXPECT_EQ(sessionUser(), 1) << "leaving the user box names a candidate only";
  EXPECT_FALSE(login->labelcadter.enabled()) << "the candidate does not administer users";

  // The question about the terminal comes before the password check, so the expectations stand in
  // this order.
  dialogs.expectQuestion(kInUse, DialogResult::Yes).expectMessage("Senha inválida !!");  // marked by the first login
  loginAs(kSeller, "errada");
  EXPECT_EQ(sessionUser(), 1);
  EXPECT_EQ(state.authenticatedUserCode, 1);
  EXPECT_EQ(state.authenticatedUserText, kAdmin);
}

// Nobody has logged in, so the program ends without a question; none is scripted here.
TEST_F(LoginTest, SairEndsTheProgram) {
  login->show();
  ASSERT_TRUE(login->btncancela.userClick());
  EXPECT_TRUE(app.terminated());
}

TEST_F(LoginTest, PasswordBoxTakesSixCharacters) {
  login->show();
  // Ten characters typed, of which the first six stay.
  login->vsenhausuario.userSetText("adm1234567");
  EXPECT_EQ(login->vsenhausuario.text(), "adm123");
  EXPECT_EQ(login->vsenhausuario.passwordChar(), U'*');
}

}  // namespace
}  // namespace lumenar::core::test_login
