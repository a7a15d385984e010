// The first start on a database terminal.txt names but that does not exist:
// the user sees where and is asked; only Yes with a password chosen twice
// creates it, and the new database logs in at once with that password.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/startup.h"
#include "core/data/conexao.h"
#include "core/login/formlogin.h"
#include "core/menu/menu.h"
#include "core/session.h"
#include "core/state.h"
#include "platform/base/codepage.h"
#include "platform/base/file_write.h"
#include "platform/base/paths.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/scripted_dialogs.h"
#include "tests/app/program_fixture.h"
#include "tests/support/test_db.h"

namespace lumenar::app {
namespace {
namespace fs = std::filesystem;
using forms::DialogResult;

constexpr const char* kFileFailure =
    "Não foi possível ler ou gravar o arquivo do banco de dados. Confira o caminho no terminal.txt e as permissões "
    "da pasta.";

class FirstRunTest : public ::testing::Test {
 protected:
  forms::ScriptedDialogs dialogs;
  forms::Application app{dialogs};
  fs::path database;

  void SetUp() override {
    test::prepareTestEnvironment();
    writeDemoLogos();
    database = dataRoot() / "loja" / "TVKTAB.FDB";
    fs::remove_all(database.parent_path());
    fs::create_directories(database.parent_path());
    writeTerminalFile(database.string(), "03-Balcão");
  }
  void TearDown() override {
    fs::remove_all(database.parent_path());
    fs::remove(mapPath(R"(c:\txt1\terminal.txt)"));
  }
  static void writeTerminalFile(const std::string& path, const std::string& terminal) {
    fs::path file = mapPath(R"(c:\txt1\terminal.txt)");
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << utf8ToWin1252(path + "\r\n" + terminal + "\r\n");
  }
  std::string question() const {
    return "O banco de dados não foi encontrado:\n" + database.string() + "\n\nCriar um banco novo neste local?";
  }
};

TEST_F(FirstRunTest, NothingIsCreatedUnlessTheUserSaysYesAndChoosesAPassword) {
  struct Case {
    const char* what;
    std::function<void(forms::ScriptedDialogs&)> script;
  } const cases[] = {
      {"No", [&](forms::ScriptedDialogs& d) { d.expectQuestion(question(), DialogResult::No); }},
      {"Cancel", [&](forms::ScriptedDialogs& d) {
         d.expectQuestion(question(), DialogResult::Yes).expectPassword("abc").expectPasswordCancel();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.script(dialogs);
    dialogs.expectError(kFileFailure);  // the connection error, as for any path that cannot be opened
    forms::Application fresh(dialogs);
    Program program(fresh);
    EXPECT_FALSE(program.conexao().TVKTAB.connected());
    EXPECT_FALSE(fs::exists(database));
    dialogs.verifyAllConsumed();
  }

  // A folder that is not there is never made, and nothing is offered.
  writeTerminalFile((dataRoot() / "nada" / "TVKTAB.FDB").string(), "01-Caixa");
  dialogs.expectError(kFileFailure);
  forms::Application fresh(dialogs);
  Program program(fresh);
  EXPECT_FALSE(fs::exists(dataRoot() / "nada"));
  dialogs.verifyAllConsumed();
}

TEST_F(FirstRunTest, TheNewDatabaseLogsInWithThePasswordChosen) {
  dialogs.expectQuestion(question(), DialogResult::Yes)
      .expectPassword("abc1234")
      .expectPassword("abc1234")
      .expectMessage("A senha deve ter de 1 a 6 caracteres.")
      .expectPassword("abc")
      .expectPassword("abd")
      .expectMessage("As senhas não conferem.")
      .expectPassword("abc")
      .expectPassword("abc")
      .expectMessage("Banco criado. Entre com o usuário 1 - Administrador, no terminal 03-Balcão, com a senha "
                     "escolhida.");
  Program program(app);
  core::Session& s = program.session();
  ASSERT_TRUE(program.conexao().TVKTAB.connected());

  s.Formlogin->show();
  test_app::logIn(*s.Formlogin, "03-Balcão", "1 - Administrador", "abc", "Minha Empresa");
  dialogs.verifyAllConsumed();
  EXPECT_TRUE(s.menu1->visible());
  EXPECT_EQ(s.state.vterminal, "03-Balcão");

  db::Transaction& tr = program.conexao().IB_TVKTAB;
  const auto count = [&](const char* sql) { return db::toInt64(db::selectValue(tr, sql)); };
  EXPECT_EQ(count("select count(*) from configura"), 1);
  EXPECT_EQ(count("select count(*) from empresa"), 1);
  EXPECT_EQ(count("select count(*) from cancelamotivo where tipo = 'Ter'"), 1);
  // The demo administrator's flags: every right, but the ones that restrict stay "N".
  EXPECT_EQ(db::toText(db::selectValue(tr, "select o025 || o050 || o041 || o037 from vendedor where cod = 1")),
            "SS1N");
}

// The demo's logos and terminal.txt never reach outside the data root through
// a link planted where they go, even one naming a file not yet there.
TEST(DemoFiles, ALinkLeadingOutOfTheDataRootIsRefused) {
  test::prepareTestEnvironment();
  const fs::path own = dataRoot(), scratch = test::scratchDir() / "demo-links";
  fs::remove_all(scratch);
  fs::create_directories(scratch / "root" / "c" / "txt1");
  fs::create_directories(scratch / "fora");
  setDataRoot(scratch / "root");
  for (const char* name : {"logo1.jpg", "terminal.txt"})
    fs::create_symlink(scratch / "fora" / name, scratch / "root" / "c" / "txt1" / name);
  EXPECT_THROW(writeDemoLogos(), FileWriteError);
  EXPECT_THROW(writeDemoTerminal("/loja/TVKTAB.FDB"), FileWriteError);
  setDataRoot(own);
  EXPECT_TRUE(fs::is_empty(scratch / "fora"));
  fs::remove_all(scratch);
}

}  // namespace
}  // namespace lumenar::app
