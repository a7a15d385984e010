// Files replaced as one set: all of the new ones or none, the old set's
// extra files gone with it, and nothing left beside them by a save that
// failed or was killed.
#include "platform/base/file_set.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <set>
#include <stdexcept>

#include "platform/base/file_write.h"
#include "tests/support/bounded_call.h"
#include "tests/support/no_space.h"
#include "tests/support/read_file.h"
#include "tests/support/scratch_root.h"

namespace lumenar {
namespace {
namespace fs = std::filesystem;

class FileSetTest : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = lumenar::test::scratchRoot() / ("file-set-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path page(int i) const { return dir / (i == 0 ? std::string("rel.png") : "rel_" + std::to_string(i + 1) + ".png"); }
  std::set<std::string> names() const {
    std::set<std::string> out;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
  }
  // Saves `pages` pages reading "<what> <n>", the ones past them dropped.
  void save(int pages, const std::string& what, int failAt = -1) {
    FileSet set(page(0));
    for (int i = 0; i < pages; ++i)
      set.add(page(i), [&](const ByteSink& out) {
        out(what + " ");
        if (i == failAt) throw std::runtime_error("sem papel");
        out(std::to_string(i + 1));
      });
    for (int i = pages; fs::exists(page(i)); ++i) set.drop(page(i));
    set.publish();
  }
  void expectSet(int pages, const std::string& what) {
    std::set<std::string> expected;
    for (int i = 0; i < pages; ++i) {
      expected.insert(page(i).filename().string());
      EXPECT_EQ(test::readFile(page(i)), what + " " + std::to_string(i + 1));
    }
    EXPECT_EQ(names(), expected);
  }
};

// A failure at any page keeps the whole old set; a shorter set replaces a
// longer one whole, its extra pages gone; a longer one a shorter.
TEST_F(FileSetTest, ASetIsReplacedWholeOrNotAtAll) {
  save(9, "antiga");
  expectSet(9, "antiga");
  for (int failAt = 0; failAt < 4; ++failAt) {
    SCOPED_TRACE(failAt);
    EXPECT_THROW(save(4, "nova", failAt), std::runtime_error);
    expectSet(9, "antiga");
  }
  save(2, "curta");
  expectSet(2, "curta");
  save(5, "longa");
  expectSet(5, "longa");
}

// The disk as the kernel reports it full, at the first page: the old set
// stands, the message names the page, and no hidden file takes room.
TEST_F(FileSetTest, AFullDiskKeepsTheOldSet) {
  save(3, "antiga");
  const test::BoundedCall call = test::callInChild([&]() -> std::string {
    if (!test::diskFullFromNowOn()) return "sem filtro";
    try {
      save(2, "nova");
      return "gravou";
    } catch (const FileWriteError& e) {
      return e.what();
    }
  });
  ASSERT_TRUE(call.ended);
  EXPECT_EQ(call.said, "Não foi possível gravar " + page(0).string() + ": disco cheio");
  expectSet(3, "antiga");
}

// A save killed between two pages leaves the old set whole beside a hidden
// folder of its own; the next save of the set takes that folder away.
TEST_F(FileSetTest, ASaveKilledHalfwayIsSweptByTheNextOne) {
  save(3, "antiga");
  const test::BoundedCall call = test::callInChild([&]() -> std::string {
    FileSet set(page(0));
    set.add(page(0), [](const ByteSink& out) { out("nova 1"); });
    ::kill(::getpid(), SIGKILL);
    return "não morreu";
  });
  ASSERT_TRUE(call.ended);
  EXPECT_EQ(names().size(), 4u) << "the killed save's hidden folder";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(test::readFile(page(i)), "antiga " + std::to_string(i + 1));
  save(2, "nova");
  expectSet(2, "nova");
}

// A page's name held by what is no regular file refuses the set before a
// page is written, naming it; the old set stays.
TEST_F(FileSetTest, APageNameHeldByAFolderRefusesTheSet) {
  save(1, "antiga");
  fs::create_directory(page(1));
  try {
    save(3, "nova");
    FAIL() << "the set must be refused";
  } catch (const FileWriteError& e) {
    EXPECT_EQ(std::string(e.what()), "Não foi possível gravar " + page(1).string() +
                                         ": não é um arquivo comum (é uma pasta, um dispositivo ou uma fila)");
  }
  EXPECT_EQ(test::readFile(page(0)), "antiga 1");
  EXPECT_EQ(names(), (std::set<std::string>{"rel.png", "rel_2.png"}));
}

}  // namespace
}  // namespace lumenar
