// Files only this process reads: the folder becomes its owner's alone (a
// link, a file or a folder that cannot be made is refused), a file without a
// name leaves nothing in it, and the names a file took for a moment in a
// process that ended are removed by the next one.
#include "platform/base/private_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

namespace lumenar {
namespace {
namespace fs = std::filesystem;

class PrivateFileTest : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    const char* env = std::getenv("LUMENAR_TEST_TMP");
    dir = fs::path(env ? env : fs::temp_directory_path().string()) / ("private-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::set<std::string> names(const fs::path& folder) {
    std::set<std::string> out;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
    return out;
  }
};

TEST_F(PrivateFileTest, TheFolderBecomesItsOwnersAloneOrIsRefused) {
  fs::create_directories(dir / "aberta");
  fs::permissions(dir / "aberta", fs::perms::all);
  fs::create_directories(dir / "outra");
  fs::create_directory_symlink(dir / "outra", dir / "ligacao");
  std::ofstream(dir / "arquivo") << "x";
  const fs::perms linked = fs::status(dir / "outra").permissions();
  struct Case {
    const char* folder;
    bool taken;
  } const cases[] = {{"nova/paginas", true}, {"aberta", true}, {"ligacao", false}, {"arquivo", false},
                     {"arquivo/paginas", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    std::error_code error;
    EXPECT_EQ(preparePrivateFolder(dir / c.folder, error), c.taken);
    EXPECT_EQ(static_cast<bool>(error), !c.taken);
    if (c.taken) {
      struct stat info {};
      ASSERT_EQ(::lstat((dir / c.folder).c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
  }
  EXPECT_EQ(fs::status(dir / "outra").permissions(), linked) << "the folder the link names is left as it was";
}

TEST_F(PrivateFileTest, AFileWithoutANameLeavesNothingBehind) {
  const fs::path folder = dir / "paginas";
  std::error_code error;
  ASSERT_TRUE(preparePrivateFolder(folder, error));
  // A name left by a process that ended, one of a process still running, and another file.
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  const std::string leftOver = ".sem-nome-" + std::to_string(ended) + "-1";
  const std::string running = ".sem-nome-" + std::to_string(::getppid()) + "-1";
  for (const std::string& name : {leftOver, running, std::string("notas.txt")}) std::ofstream(folder / name) << "x";

  const int fd = openUnnamedFile(folder);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "pagina", 6), 6);
  char back[6];
  ASSERT_EQ(::pread(fd, back, 6, 0), 6);
  EXPECT_EQ(std::string(back, 6), "pagina");
  EXPECT_EQ(names(folder), (std::set<std::string>{running, "notas.txt"}));
  ::close(fd);
  EXPECT_EQ(names(folder), (std::set<std::string>{running, "notas.txt"}));
}

}  // namespace
}  // namespace lumenar
