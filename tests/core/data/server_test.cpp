// Several workstations share a Firebird server: terminal.txt naming
// "host/port:path" connects through the server with the configured password.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/data/conexao.h"
#include "core/data/database_setup.h"
#include "core/state.h"
#include "platform/base/codepage.h"
#include "platform/base/paths.h"
#include "platform/db/error.h"
#include "tests/support/test_db.h"

namespace lumenar::core {
namespace {
namespace fs = std::filesystem;

// Starts a Firebird server for the test through an external command and stops it in TearDown. The
// test makes a database there, names it in terminal.txt, connects with Tconexao, and writes and
// reads back a row. It then opens the same database with a wrong password and expects a connection
// failure.
class ServerTest : public ::testing::Test {
 protected:
  fs::path dir;
  std::string port;
  void SetUp() override {
    test::prepareTestEnvironment();
    dir = test::scratchDir() / ("server-" + std::to_string(::getpid()));
    // Falls in 20000 to 39999: process 45123 gives 5123 + 20000 = 25123.
    port = std::to_string(20000 + ::getpid() % 20000);
    std::string cmd = std::string(LUMENAR_FB_SERVER) + " start '" + dir.string() + "' " + port + " '" +
                      configuredCredentials().password + "' " + std::to_string(::getpid());
    int rc = std::system(cmd.c_str());
    // system() returns a wait status, in which exit code 3 is 768, so it is unpacked before
    // comparing.
    if (WEXITSTATUS(rc) == 3) GTEST_SKIP() << "no Firebird server on this machine";
    ASSERT_EQ(rc, 0);
  }
  void TearDown() override {
    // GoogleTest calls TearDown after a skipped or failed SetUp too, so there may be no server to
    // stop; the result is ignored.
    std::system((std::string(LUMENAR_FB_SERVER) + " stop '" + dir.string() + "'").c_str());
    fs::remove_all(dir);
  }
};

TEST_F(ServerTest, TerminalFileNamingAServerConnectsThroughIt) {
  // Folders with accents and spaces, as shops name them, on the server too.
  fs::create_directories(dir / "Lojão com espaço");
  std::string name = "127.0.0.1/" + port + ":" + (dir / "Lojão com espaço" / "ção.GDB").string();
  createFullDatabase(name, configuredCredentials());
  fs::path terminal = mapPath(R"(c:\txt1\terminal.txt)");
  fs::create_directories(terminal.parent_path());
  std::ofstream(terminal, std::ios::binary) << utf8ToWin1252(name) << "\r\n02-Caixa\r\n";

  CoreState state;
  {
    Tconexao conexao(state);
    // FAIL inside a lambda leaves just the lambda, so the next line asserts the connection to stop
    // the test itself.
    conexao.DataModuleCreate([](const std::exception& e) { FAIL() << e.what(); });
    ASSERT_TRUE(conexao.TVKTAB.connected());
    conexao.sele.run("insert into marca (nome) values (:n)", {{"n", std::string("Servidor")}});
    EXPECT_EQ(db::toText(db::selectValue(conexao.IB_TVKTAB, "select nome from marca")), "Servidor");
  }
  fs::remove(terminal);

  db::Database wrong;
  wrong.setDatabaseName(name);
  wrong.setCredentials({"SYSDBA", "errada"});
  try {
    wrong.open();
    FAIL() << "a wrong password must not connect";
  } catch (const db::DbError& e) {
    EXPECT_TRUE(e.isConnectionFailure()) << e.what();
  }
}

}  // namespace
}  // namespace lumenar::core
