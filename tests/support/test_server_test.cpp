// A test's servers go with the test, however it ends: here the process that
// started one hangs and is killed, as ctest's time-out kills a test.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/test_server.h"
#include "tests/support/test_waits.h"

namespace lumenar::fiscal::testing {
namespace {

// Waits for a child of this process to end; its pid when it did.
pid_t reap(pid_t pid, int& status) {
  pid_t ended = 0;
  lumenar::test::waitUntil([&] { return (ended = ::waitpid(pid, &status, WNOHANG)) != 0; },
                           std::chrono::milliseconds(2));
  return ended;
}

TEST(TestServerTest, TheServerEndsWithTheProcessThatStartedIt) {
  // Orphans come back to this process instead of the system's first one, so
  // the server can be waited for here.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  int report[2];
  ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
  const pid_t owner = ::fork();
  ASSERT_GE(owner, 0);
  if (owner == 0) {
    try {
      TestServer server(PROXY_SERVER, {"--proxy", "loja", "segredo"});
      const pid_t pid = server.pid();
      if (::write(report[1], &pid, sizeof pid) != sizeof pid) ::_exit(1);
      for (;;) ::pause();  // a test that hangs
    } catch (...) {
      ::_exit(1);
    }
  }
  ::close(report[1]);
  pid_t server = 0;
  const bool told = ::read(report[0], &server, sizeof server) == sizeof server;
  ::close(report[0]);
  ::kill(owner, SIGKILL);
  int status = 0;
  ::waitpid(owner, &status, 0);
  ASSERT_TRUE(told) << "the server did not start";

  const pid_t ended = reap(server, status);
  if (ended == 0) {
    ::kill(server, SIGKILL);
    ::waitpid(server, nullptr, 0);
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  ASSERT_EQ(ended, server) << "the server outlived the process that started it";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

}  // namespace
}  // namespace lumenar::fiscal::testing
