// A start refused before its windows shows the refusal in a box naming the
// file, as well as on the standard error: the settings file others can
// write, a file that is not the program's in the engine's folder (a link
// where a process's folder goes among them), a pipe in a folder FIREBIRD
// names. The folders of a live instance stay, however its process number
// reads from here. Each case runs in a process of its
// own: the engine's folder is prepared once per process.
#include "app/start_checks.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/paths.h"
#include "platform/forms/scripted_dialogs.h"
#include "tests/support/scratch_root.h"

namespace lumenar::app {
namespace {
namespace fs = std::filesystem;

class StartChecks : public ::testing::Test {
 protected:
  fs::path root;
  void SetUp() override {
    root = test::scratchRoot() / ("start-checks-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "cfg");
    ::setenv("LUMENAR_DATA_ROOT", root.c_str(), 1);
    ::setenv("LUMENAR_CONFIG_HOME", (root / "cfg").c_str(), 1);
    for (const char* v : {"FIREBIRD", "FIREBIRD_LOCK", "LUMENAR_FIREBIRD_CONFIG"}) ::unsetenv(v);
  }
  void TearDown() override { fs::remove_all(root); }

  // The start's checks, refused: the boxes they showed.
  std::vector<std::string> refusalBoxes() {
    forms::ScriptedDialogs dialogs;
    dialogs.expectError();
    EXPECT_FALSE(passStartChecks([&] { return &dialogs; }));
    EXPECT_NO_THROW(dialogs.verifyAllConsumed());
    return dialogs.texts(forms::DialogKind::Error);
  }
};

TEST_F(StartChecks, ASettingsFileOthersCanWriteIsRefusedInABox) {
  const fs::path settings = root / "cfg" / "lumenar.conf";
  std::ofstream(settings) << "data_root=" << root.string() << "\n";
  fs::permissions(settings, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_write);
  const std::vector<std::string> boxes = refusalBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].starts_with("O arquivo de configuração " + settings.string() +
                                   " pode ser alterado por outros usuários"))
      << boxes[0];
}

TEST_F(StartChecks, AFileNotTheProgramsInTheEnginesFolderIsRefusedInABox) {
  fs::create_directories(root / "firebird");
  ASSERT_EQ(::mkfifo((root / "firebird" / "databases.conf").c_str(), 0600), 0);
  const std::vector<std::string> boxes = refusalBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].starts_with("O arquivo " + (root / "firebird" / "databases.conf").string() +
                                   " não é do sistema e está na pasta do Firebird do sistema"))
      << boxes[0];
}

// A folder FIREBIRD names is not the program's to own, but a name the engine
// opens there that holds a pipe would hold the start for good.
TEST_F(StartChecks, APipeInTheFolderFirebirdNamesIsRefusedInABox) {
  const fs::path named = root / "outro-firebird";
  fs::create_directories(named);
  ::setenv("FIREBIRD", named.c_str(), 1);
  ASSERT_EQ(::mkfifo((named / "databases.conf").c_str(), 0600), 0);
  const std::vector<std::string> boxes = refusalBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Não foi possível gravar " + (named / "databases.conf").string() +
                          ": não é um arquivo comum (é uma pasta, um dispositivo ou uma fila)");
}

// Folders of other instances: one whose process number names no process
// seen from here (an instance in another PID namespace) but that its
// instance holds, in the lock folder of earlier versions and among the
// starts' folders, stays; one nobody holds (a killed start's) goes.
TEST_F(StartChecks, AFolderALiveInstanceHoldsStaysWhateverItsNumberReads) {
  const fs::path engine = root / "firebird";
  const fs::path oldLock = engine / "lock" / "99999999", held = engine / "run" / "engine-99999999-0",
                 left = engine / "run" / "engine-99999998-0";
  for (const fs::path& p : {oldLock, held, left}) fs::create_directories(p);
  std::vector<int> holds;
  for (const fs::path& p : {oldLock, held}) {
    holds.push_back(::open(p.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_EQ(::flock(holds.back(), LOCK_EX), 0);
  }
  forms::ScriptedDialogs dialogs;
  const bool passed = passStartChecks([&] { return &dialogs; });
  for (const forms::ScriptedDialogs::Record& r : dialogs.shown()) ADD_FAILURE() << r.text;
  EXPECT_TRUE(passed);
  EXPECT_TRUE(fs::exists(oldLock));
  EXPECT_TRUE(fs::exists(held));
  EXPECT_FALSE(fs::exists(left));
  for (const int fd : holds) ::close(fd);
}

// A link where a process's folder goes, to a folder elsewhere: the engine
// would keep its lock files there. Refused, naming it, in the lock folder of
// earlier versions and among the starts' folders alike.
TEST_F(StartChecks, ALinkAmongTheInstancesFoldersIsRefusedNamingIt) {
  const fs::path engine = root / "firebird", elsewhere = root / "outra-pasta";
  fs::create_directories(elsewhere);
  for (const char* name : {"lock/123", "run/engine-123-0"}) {
    SCOPED_TRACE(name);
    fs::remove_all(engine);
    fs::create_directories((engine / name).parent_path());
    fs::create_directory_symlink(elsewhere, engine / name);
    const std::vector<std::string> boxes = refusalBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].starts_with("O arquivo " + (engine / name).string() +
                                     " não é do sistema e está na pasta do Firebird do sistema"))
        << boxes[0];
  }
}

}  // namespace
}  // namespace lumenar::app
