// terminal.txt is read with bounds: lines at their limit work, a longer line
// is refused with a message that names the file and the line without repeating
// it, and a 300 MB file is refused unread. At start the refusal goes to the error
// box and the program goes on unconnected.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/data/conexao.h"
#include "core/data/terminal_file.h"
#include "core/state.h"
#include "platform/base/paths.h"
#include "tests/support/test_db.h"

namespace lumenar::core {
namespace {
namespace fs = std::filesystem;

class TerminalFileTest : public ::testing::Test {
 protected:
  fs::path file;
  void SetUp() override {
    test::prepareTestEnvironment();
    file = mapPath(R"(c:\txt1\terminal.txt)");
    fs::create_directories(file.parent_path());
  }
  void TearDown() override { fs::remove(file); }
  void write(const std::string& bytes) { std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes; }
  std::string refusal() {
    try {
      readTerminalFile(startupTerminalPaths());
    } catch (const TerminalFileError& e) {
      return e.what();
    }
    return "aceito";
  }
};

TEST_F(TerminalFileTest, LinesUpToTheirLimitsAndNotBeyond) {
  const std::string path = "/dados/" + std::string(kMaxDatabasePath - 7, 'p');
  const std::string name = "01-" + std::string(kMaxTerminalName - 3, 'T');
  write(path + "\r\n" + name + "\r\n" + std::string(100'000, 'x') + "\r\n");
  const auto read = readTerminalFile(startupTerminalPaths());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->databasePath, path);
  EXPECT_EQ(read->terminalName, name) << "later lines are never read, whatever their length";

  const std::string line1 = "O caminho do banco de dados na linha 1 de " + file.string() + " passa de 255 caracteres.";
  const std::string line2 = "O nome do terminal na linha 2 de " + file.string() + " passa de 50 caracteres.";
  write(path + "q\r\n01-Vendas\r\n");
  EXPECT_EQ(refusal(), line1);
  write(path + "\n" + name + "x");
  EXPECT_EQ(refusal(), line2);

  CoreState state;
  Tconexao conexao(state);
  std::string shown;
  conexao.DataModuleCreate([&](const std::exception& e) { shown = e.what(); });
  EXPECT_EQ(shown, line2);
  EXPECT_FALSE(conexao.TVKTAB.connected());
}

// A file of 300 MB is refused by its size before a byte is read; a line
// over its limit in a file within it is refused as soon as it is read. Neither
// costs memory.
TEST_F(TerminalFileTest, AHugeFileOrLineCostsNoMemory) {
  {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "/";
  }
  fs::resize_file(file, 300ull * 1024 * 1024);  // 300 MB with no line end, on disk as a hole
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  EXPECT_EQ(refusal(),
            "O arquivo " + file.string() + " tem 300 MB, mais que os 1 MB que esse arquivo pode ter, e não foi lido.");
  fs::resize_file(file, 1024 * 1024);  // a megabyte of one line
  EXPECT_EQ(refusal(), "O caminho do banco de dados na linha 1 de " + file.string() + " passa de 255 caracteres.");
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 10 * 1024) << "kilobytes grown";
}

}  // namespace
}  // namespace lumenar::core
