// Several program windows on one computer, each on its own data root (its
// terminal.txt, its folders): each is a workstation of its own to the login.
// Each starts on its own terminal, a restarted one finds the terminal it
// left marked, a live one is taken over only after both questions, and a
// clean exit frees only its own mark.
#include <filesystem>
#include <fstream>
#include <string>

#include "core/data/terminal_mark.h"
#include "core/login/workstation.h"
#include "platform/base/paths.h"
#include "platform/base/settings.h"
#include "tests/core/funcoes/session_fixture.h"
#include "tests/core/login/login_fixture.h"

namespace lumenar::core::test_login {
namespace {

namespace fs = std::filesystem;
using forms::DialogResult;

// Another program window: its own connection, session and login window.
struct ProgramWindow : core::test::OtherProgram {
  TFormlogin* login = nullptr;

  explicit ProgramWindow(const std::string& database) : OtherProgram(database) {
    login = &app.createForm<TFormlogin>(session);
    session.Formlogin = login;
    session.frmfuncoes = &app.createForm<Tfrmfuncoes>(session);
    session.Formmotivo = &app.createForm<TFormmotivo>(session);
    session.showMenu = [] {};
  }
  // Logs the administrator in on the terminal the window offers, or on `terminal`.
  void logIn(const std::string& terminal = {}) {
    if (!terminal.empty()) {
      ASSERT_TRUE(login->vnterminallogin.userSetText(terminal));
    }
    ASSERT_TRUE(login->vnusuario.userSelectText(kAdmin));
    ASSERT_TRUE(login->vsenhausuario.setFocus());
    ASSERT_TRUE(login->vsenhausuario.userSetText("adm123"));
    ASSERT_TRUE(login->btnok.userClick());
  }
};

class LoginWindowsTest : public LoginTest {
 protected:
  fs::path rootA, rootB;

  void SetUp() override {
    LoginTest::SetUp();
    Settings::instance().set(settings_keys::kWorkstationId, "");
    rootA = dataRoot();
    rootB = rootA / "janela2";
    fs::remove_all(rootB);
    fs::create_directories(rootB);
    fs::copy(rootA / "c", rootB / "c", fs::copy_options::recursive);
    std::ofstream(rootB / "c" / "txt1" / "terminal.txt", std::ios::binary) << file.path() << "\r\n02-Caixa\r\n";
  }
  void TearDown() override {
    setDataRoot(rootA);
    fs::remove_all(rootB);
    fs::remove(rootA / "workstation-id");
    LoginTest::TearDown();
  }
};

TEST_F(LoginWindowsTest, TwoWindowsOnOneComputerLogInOnTheirOwnTerminals) {
  ProgramWindow a(file.path());
  a.login->show();
  EXPECT_EQ(a.login->vnterminallogin.text(), "01-Vendas");
  a.logIn();
  const std::string idA = a.state.workstationId;
  EXPECT_EQ(mark("01-Vendas"), idA);

  setDataRoot(rootB);
  ProgramWindow b(file.path());
  b.login->show();
  EXPECT_EQ(b.login->vnterminallogin.text(), "02-Caixa") << "the terminal its terminal.txt names";
  b.logIn();  // no question: nobody holds it
  const std::string idB = b.state.workstationId;
  EXPECT_NE(idB, idA);
  EXPECT_EQ(mark("02-Caixa"), idB);
  EXPECT_EQ(mark("01-Vendas"), idA);

  // The first window is killed (its mark stays) and started again: it is
  // the same workstation, offered the terminal it left, asked once.
  setDataRoot(rootA);
  ProgramWindow again(file.path());
  again.login->show();
  EXPECT_EQ(again.state.workstationId, idA) << "made once and kept";
  EXPECT_EQ(again.login->vnterminallogin.text(), "01-Vendas") << "its own mark, not the other window's live terminal";
  again.dialogs.expectQuestion(kInUse, DialogResult::Yes);
  again.logIn();
  EXPECT_EQ(mark("01-Vendas"), idA);

  // The other window's live terminal asks both questions; No leaves it there.
  again.dialogs.expectQuestion(kInUse, DialogResult::Yes).expectQuestion(kOtherPc, DialogResult::No);
  again.logIn("02-Caixa");
  EXPECT_EQ(mark("02-Caixa"), idB);
  // Taken over after both: the other window's clean exit leaves it marked.
  again.dialogs.expectQuestion(kInUse, DialogResult::Yes).expectQuestion(kOtherPc, DialogResult::Yes);
  again.logIn("02-Caixa");
  EXPECT_EQ(mark("02-Caixa"), idA);
  EXPECT_EQ(mark("01-Vendas"), "") << "its own previous terminal freed";
  setDataRoot(rootB);
  endSession(b.conexao);
  EXPECT_EQ(mark("02-Caixa"), idA) << "freed only by whoever marks it";
  setDataRoot(rootA);
  endSession(again.conexao);
  EXPECT_EQ(mark("02-Caixa"), "");

  // A window that chose another terminal than its terminal.txt names, killed
  // and started again, is offered the terminal it left (the first listed).
  setDataRoot(rootB);
  ProgramWindow chose(file.path());
  chose.login->show();
  chose.logIn("01-Vendas");
  ASSERT_EQ(mark("01-Vendas"), idB);
  ProgramWindow restarted(file.path());
  restarted.login->show();
  EXPECT_EQ(restarted.login->vnterminallogin.text(), "01-Vendas") << "its mark before its terminal.txt's 02-Caixa";
  for (ProgramWindow* w : {&a, &b, &again, &chose, &restarted}) EXPECT_NO_THROW(w->dialogs.verifyAllConsumed());
}

// Each data root gets its identifier once: the same place keeps it, another
// root (a copy made for a second window among them) gets its own, and the
// setting "workstation_id" still names one for the computer.
TEST_F(LoginWindowsTest, EachDataRootKeepsItsOwnIdentifier) {
  const std::string idA = workstationId();
  EXPECT_EQ(idA.size(), 10u);
  EXPECT_EQ(idA.find_first_not_of("0123456789ABCDEFGHJKMNPQRSTVWXYZ"), std::string::npos) << idA;
  EXPECT_EQ(workstationId(), idA);
  const fs::path copy = rootA / "copia";
  fs::create_directories(copy);
  fs::copy_file(rootA / "workstation-id", copy / "workstation-id");
  setDataRoot(copy);
  const std::string idCopy = workstationId();
  EXPECT_NE(idCopy, idA) << "a copied data root is another window";
  EXPECT_EQ(workstationId(), idCopy);
  setDataRoot(rootB);
  EXPECT_NE(workstationId(), idA);
  EXPECT_NE(workstationId(), idCopy);
  Settings::instance().set(settings_keys::kWorkstationId, "  Caixa-Frente-01 ");
  EXPECT_EQ(workstationId(), "Caixa-Fren") << "the setting wins, cut to NREGPC's 10 characters";
  setDataRoot(rootA);
  Settings::instance().set(settings_keys::kWorkstationId, "");
  EXPECT_EQ(workstationId(), idA);
  fs::remove_all(copy);
}

}  // namespace
}  // namespace lumenar::core::test_login
