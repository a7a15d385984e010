// The tests' own main: a fatal assertion in a helper stops the test that
// called it, which then reports one failure instead of going on with what
// the helper did not make (and crashing the program that runs the others).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/unreadable_files.h"

namespace lumenar {
namespace {

void failingHelper() { ASSERT_EQ(1, 2) << "the helper's own check"; }

TEST(TestMain, DISABLED_CallsAHelperThatFails) {
  failingHelper();
  std::puts("o teste continuou depois do ajudante");
  std::fflush(stdout);
}

TEST(TestMain, AFatalFailureInAHelperStopsTheTestThatCalledIt) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t pid = test::spawnChild(
      {"/proc/self/exe", "--gtest_filter=TestMain.DISABLED_CallsAHelperThatFails", "--gtest_also_run_disabled_tests"},
      {.in = "/dev/null", .outFd = fds[1]});
  ::close(fds[1]);
  ASSERT_GT(pid, 0);
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal: " << out;
  EXPECT_EQ(WEXITSTATUS(status), 1) << out;
  EXPECT_NE(out.find("the helper's own check"), std::string::npos) << out;
  EXPECT_EQ(out.find("o teste continuou"), std::string::npos) << out;
}

// The device planted where a writer may replace the file leads, as root, to
// a node of the test's own: a writer that wrongly replaced what the link leads
// to would replace that node, never the computer's /dev/zero.
TEST(PlantedFiles, ADeviceLinkLeadsToTheTestsOwnNodeWhenTheComputersCouldBeReplaced) {
  namespace fs = std::filesystem;
  const fs::path dir = test::scratchRoot() / ("planted-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  test::plantUnreadable(test::Unreadable::Device, dir / "zero.txt");
  const fs::path target = fs::read_symlink(dir / "zero.txt");
  struct stat seen {};
  ASSERT_EQ(::stat(target.c_str(), &seen), 0) << target;
  EXPECT_TRUE(S_ISCHR(seen.st_mode)) << target;
  EXPECT_EQ(seen.st_rdev, makedev(1, 5)) << "the zero device, which never ends";
  if (::geteuid() == 0)
    EXPECT_NE(target.parent_path(), fs::path("/dev")) << "as root the link leads to the test's own node";
  else
    EXPECT_EQ(target, fs::path("/dev/zero")) << "a user without root cannot replace it";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace lumenar
