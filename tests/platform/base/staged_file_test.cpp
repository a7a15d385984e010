// Files that take their name only after their unit committed: a staged file
// is hidden until published, never replaces a file unless staged to, takes
// the first free name, and what a killed run left behind is published or removed by the
// next run as its unit's fate says.
#include "platform/base/staged_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "platform/base/file_write.h"
#include "tests/support/own_device.h"
#include "tests/support/scratch_root.h"

namespace lumenar {
namespace {
namespace fs = std::filesystem;

std::string contentOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class StagedFileTest : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = lumenar::test::scratchRoot() / ("staged-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::set<std::string> names() {
    std::set<std::string> out;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
  }
  static std::string candidate(int i) { return "R-" + std::to_string(i + 1) + ".REM"; }
};

TEST_F(StagedFileTest, AFileAppearsUnderItsNameOnlyWhenPublished) {
  {
    std::optional<StagedFile> f = StagedFile::stage(dir, "bytes", candidate, 3);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->target(), dir / "R-1.REM");
    EXPECT_EQ(names(), std::set<std::string>{".R-1.REM.part"});
    f->publish();
    EXPECT_EQ(contentOf(dir / "R-1.REM"), "bytes");
  }
  EXPECT_EQ(names(), std::set<std::string>{"R-1.REM"});
  // Unpublished: gone with its object.
  { ASSERT_TRUE(StagedFile::stage(dir, "undone", candidate, 3)); }
  EXPECT_EQ(names(), std::set<std::string>{"R-1.REM"});
}

TEST_F(StagedFileTest, ANameHeldByAFileOrAStagedFileIsSkipped) {
  std::ofstream(dir / "R-1.REM") << "old";
  std::optional<StagedFile> second = StagedFile::stage(dir, "2", candidate, 3);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->target(), dir / "R-2.REM");
  // An empty candidate is a name the caller holds elsewhere.
  std::optional<StagedFile> fourth =
      StagedFile::stage(dir, "4", [](int i) { return i == 0 ? std::string() : candidate(i + 2); }, 2);
  ASSERT_TRUE(fourth);
  EXPECT_EQ(fourth->target(), dir / "R-4.REM");
  std::optional<StagedFile> third = StagedFile::stage(dir, "3", candidate, 3);
  ASSERT_TRUE(third);
  EXPECT_EQ(third->target(), dir / "R-3.REM");
  EXPECT_FALSE(StagedFile::stage(dir, "none", candidate, 3));
  EXPECT_EQ(contentOf(dir / "R-1.REM"), "old");
}

TEST_F(StagedFileTest, PublishingNeverReplacesAFileAndLeavesTheBytesForTheNextRun) {
  std::optional<StagedFile> f = StagedFile::stage(dir, "new", candidate, 1);
  ASSERT_TRUE(f);
  std::ofstream(dir / "R-1.REM") << "somebody's";
  EXPECT_THROW(f->publish(), FileWriteError);
  f.reset();
  EXPECT_EQ(contentOf(dir / "R-1.REM"), "somebody's");
  EXPECT_EQ(contentOf(dir / ".R-1.REM.part"), "new");
}

// A file written again under its own name: hidden until published, then in
// its place in one step; killed before that, the next run's recovery puts the
// committed bytes in its place.
TEST_F(StagedFileTest, AReplacementTakesTheNameOfTheFileItReplacesWhenPublished) {
  std::ofstream(dir / "R-1.REM") << "first";
  const auto same = [](int) { return std::string("R-1.REM"); };
  std::optional<StagedFile> again = StagedFile::stage(dir, "again", same, 1, StagedFile::Name::Replacing);
  ASSERT_TRUE(again);
  EXPECT_EQ(contentOf(dir / "R-1.REM"), "first");
  EXPECT_FALSE(StagedFile::stage(dir, "other", same, 1, StagedFile::Name::Replacing)) << "held while staged";
  again->publish();
  EXPECT_EQ(contentOf(dir / "R-1.REM"), "again");
  EXPECT_EQ(names(), std::set<std::string>{"R-1.REM"});

  std::ofstream(dir / ".R-1.REM.part") << "committed again";
  const StagedRecovery r = recoverStagedFiles(dir, [](const std::string&) { return true; });
  EXPECT_EQ(r.published, std::vector<fs::path>{dir / "R-1.REM"});
  EXPECT_EQ(contentOf(dir / "R-1.REM"), "committed again");
  EXPECT_EQ(names(), std::set<std::string>{"R-1.REM"});
  // A run killed between giving the name and removing the hidden one: both name the same bytes.
  ASSERT_EQ(::link((dir / "R-1.REM").c_str(), (dir / ".R-1.REM.part").c_str()), 0);
  recoverStagedFiles(dir, [](const std::string&) { return true; });
  EXPECT_EQ(names(), std::set<std::string>{"R-1.REM"});
  EXPECT_EQ(contentOf(dir / "R-1.REM"), "committed again");
}

// A pipe or a device at the name a replacement takes (the test's own, see
// own_device.h) is refused naming it, as every writer refuses it: when it
// is staged, when it appears before the publication, and by the recovery,
// which leaves the bytes hidden for a later run.
TEST_F(StagedFileTest, AReplacementOfAPipeOrADeviceIsRefusedNamingIt) {
  const auto same = [](int) { return std::string("R-1.REM"); };
  const fs::path target = dir / "R-1.REM";
  const std::string refusal = "Não foi possível gravar " + target.string() +
                              ": não é um arquivo comum (é uma pasta, um dispositivo ou uma fila)";
  const auto isRegular = [&] { return fs::is_regular_file(fs::symlink_status(target)); };
  const std::function<void()> plants[] = {
      [&] { ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0); },
      [&] { fs::create_directory(target); },
  };
  for (const auto& plant : plants) {
    fs::remove_all(target);
    plant();
    try {
      StagedFile::stage(dir, "novo", same, 1, StagedFile::Name::Replacing);
      ADD_FAILURE() << "staged over " << target;
    } catch (const FileWriteError& e) {
      EXPECT_EQ(std::string(e.what()), refusal);
    }
    EXPECT_FALSE(isRegular());
    EXPECT_EQ(names(), std::set<std::string>{"R-1.REM"}) << "nothing staged";
  }
  fs::remove_all(target);
  {
    const test::OwnDevice device(target);
    EXPECT_THROW(StagedFile::stage(dir, "novo", same, 1, StagedFile::Name::Replacing), FileWriteError);
    EXPECT_FALSE(isRegular());
  }
  fs::remove(target);
  std::ofstream(target) << "antigo";
  std::optional<StagedFile> staged = StagedFile::stage(dir, "novo", same, 1, StagedFile::Name::Replacing);
  ASSERT_TRUE(staged);
  fs::remove(target);
  ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);  // put there before the publication
  try {
    staged->publish();
    ADD_FAILURE() << "published over a pipe";
  } catch (const FileWriteError& e) {
    EXPECT_EQ(std::string(e.what()), refusal);
  }
  EXPECT_FALSE(isRegular());
  const StagedRecovery r = recoverStagedFiles(dir, [](const std::string&) { return true; });
  EXPECT_TRUE(r.published.empty());
  EXPECT_EQ(r.waiting, std::vector<fs::path>{target}) << "told as waiting for its name";
  EXPECT_FALSE(isRegular()) << "the recovery leaves the pipe too";
  EXPECT_EQ(contentOf(dir / ".R-1.REM.part"), "novo") << "the bytes wait for a later run";
}

TEST_F(StagedFileTest, RecoveryPublishesCommittedFilesRemovesTheOthersAndLeavesLiveOnes) {
  std::optional<StagedFile> live = StagedFile::stage(dir, "live", candidate, 1);
  std::ofstream(dir / ".R-7.REM.part") << "committed";
  std::ofstream(dir / ".R-8.REM.part") << "undone";
  std::ofstream(dir / ".erros1.txt.99999999-0.tmp") << "dead writer";
  std::ofstream(dir / ".erros1.txt.1-0.tmp") << "live writer";  // process 1 always runs
  std::ofstream(dir / ".perfil") << "not ours";
  std::set<std::string> asked;
  const StagedRecovery r = recoverStagedFiles(dir, [&](const std::string& name) {
    asked.insert(name);
    return name == "R-7.REM";
  });
  EXPECT_EQ(asked, (std::set<std::string>{"R-7.REM", "R-8.REM"}));
  EXPECT_EQ(r.published, std::vector<fs::path>{dir / "R-7.REM"});
  EXPECT_EQ(r.removed.size(), 2u);
  EXPECT_TRUE(r.waiting.empty());
  EXPECT_EQ(contentOf(dir / "R-7.REM"), "committed");
  EXPECT_EQ(names(), (std::set<std::string>{".R-1.REM.part", "R-7.REM", ".erros1.txt.1-0.tmp", ".perfil"}));
  live->publish();
  EXPECT_EQ(contentOf(dir / "R-1.REM"), "live");
}

}  // namespace
}  // namespace lumenar
