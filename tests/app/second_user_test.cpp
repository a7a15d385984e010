// Several users on one computer share the embedded engine's lock folder. After
// root used it (it then belongs to the group firebird), a user in that group
// starts the program on his demo database, and a user outside it, starting a
// new demo, is told in Portuguese which folder and what to ask for, with
// nothing left behind. The users are made for the
// test and removed after it; the lock folder is the test's own, so the
// computer's default one is never touched.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/test_db.h"

namespace lumenar::app {
namespace {
namespace fs = std::filesystem;

constexpr const char* kUserPrefix = "lumenar-test-";

// Runs argv (its first element a full path) with env; returns the exit status
// and, in out, what it printed.
int run(std::vector<std::string> argv, const std::vector<std::string>& env, std::string* out = nullptr) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  std::vector<std::string> envCopy = env;
  const pid_t pid = test::spawnChild(std::move(argv), {.outFd = pipeFds[1], .errFd = pipeFds[1]}, &envCopy);
  ::close(pipeFds[1]);
  std::string text;
  std::array<char, 4096> buf{};
  for (ssize_t n; (n = ::read(pipeFds[0], buf.data(), buf.size())) > 0;) text.append(buf.data(), static_cast<std::size_t>(n));
  ::close(pipeFds[0]);
  if (out) *out = text;
  if (pid < 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool hasTool(const char* path) { return ::access(path, X_OK) == 0; }

// Users a killed run of this test left behind: their process is gone.
void removeStaleUsers() {
  std::vector<std::string> stale;
  setpwent();
  while (const passwd* pw = getpwent()) {
    const std::string name = pw->pw_name;
    if (name.rfind(kUserPrefix, 0) != 0) continue;
    const pid_t owner = static_cast<pid_t>(std::atol(name.c_str() + std::string(kUserPrefix).size()));
    if (owner > 0 && ::kill(owner, 0) != 0 && errno == ESRCH) stale.push_back(name);
  }
  endpwent();
  for (const std::string& name : stale) run({"/usr/sbin/userdel", name}, {});
}

class SecondUserTest : public ::testing::Test {
 protected:
  fs::path dir;
  fs::path lockFolder;
  std::vector<std::string> users;

  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "making a second user needs root; run the tests as root to cover it";
    if (!hasTool("/usr/sbin/useradd") || !hasTool("/usr/sbin/userdel") || !hasTool("/usr/sbin/runuser"))
      GTEST_SKIP() << "useradd, userdel or runuser is missing";
    if (!getgrnam("firebird")) GTEST_SKIP() << "the group firebird does not exist (Firebird is not installed)";
    removeStaleUsers();
    dir = test::scratchDir() / ("users-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms(0755), fs::perm_options::replace);
    lockFolder = dir / "lock";
  }

  void TearDown() override {
    for (const std::string& name : users) run({"/usr/sbin/userdel", name}, {});
    if (!dir.empty()) fs::remove_all(dir);
  }

  // A user of its own, with a private home for the program's data and settings.
  std::string makeUser(const std::string& suffix, bool inFirebirdGroup) {
    const std::string name = kUserPrefix + std::to_string(::getpid()) + "-" + suffix;
    std::vector<std::string> cmd = {"/usr/sbin/useradd", "-M", "-N", "-s", "/usr/sbin/nologin", "-d",
                                    (dir / name).string()};
    if (inFirebirdGroup) cmd.insert(cmd.end(), {"-G", "firebird"});
    cmd.push_back(name);
    std::string out;
    EXPECT_EQ(run(cmd, {}, &out), 0) << out;
    users.push_back(name);
    fs::create_directories(dir / name);
    const passwd* pw = getpwnam(name.c_str());
    if (pw) {
      EXPECT_EQ(::chown((dir / name).c_str(), pw->pw_uid, pw->pw_gid), 0);
    }
    return name;
  }

  // The home of user (root when empty); with a demo database in place, the
  // program only opens it (creating it costs seconds the test need not spend).
  fs::path home(const std::string& user, bool withDatabase) {
    const fs::path h = dir / (user.empty() ? "root" : user);
    if (withDatabase) {
      const fs::path db = h / "dados" / "c" / "Talvik" / "dados" / "TVKTAB.GDB";
      fs::create_directories(db.parent_path());
      fs::copy_file(test::templateDatabase(), db);
      if (const passwd* pw = user.empty() ? nullptr : getpwnam(user.c_str())) {
        for (const auto& e : fs::recursive_directory_iterator(h)) {
          EXPECT_EQ(::chown(e.path().c_str(), pw->pw_uid, pw->pw_gid), 0);
        }
      }
    }
    return h;
  }

  // The start of the program as user (root when empty), on the test's lock folder.
  int startDemo(const std::string& user, const fs::path& h, std::string& out) {
    std::vector<std::string> env = {
        "PATH=/usr/sbin:/usr/bin:/sbin:/bin", "HOME=" + h.string(), "LUMENAR_DATA_ROOT=" + (h / "dados").string(),
        "LUMENAR_CONFIG_HOME=" + (h / "config").string(), "FIREBIRD_LOCK=" + lockFolder.string()};
    for (const char* sanitizer : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
      if (const char* v = std::getenv(sanitizer)) env.push_back(std::string(sanitizer) + "=" + v);
    if (user.empty()) return run({LUMENAR_DEMO_PROBE}, env, &out);
    return run({"/usr/sbin/runuser", "-u", user, "--", LUMENAR_DEMO_PROBE}, env, &out);
  }
};

TEST_F(SecondUserTest, AUserInTheGroupStartsAfterRootAndOneOutsideIsToldWhatToAsk) {
  std::string out;
  ASSERT_EQ(startDemo("", home("", true), out), 0) << out;
  struct stat st {};
  ASSERT_EQ(::stat(lockFolder.c_str(), &st), 0);
  EXPECT_EQ(st.st_gid, getgrnam("firebird")->gr_gid) << "root's run gave the lock folder to the group firebird";
  EXPECT_EQ(st.st_mode & 0777, 0770u);

  const std::string member = makeUser("in", true);
  const std::string outsider = makeUser("out", false);
  std::string reach;
  if (run({"/usr/sbin/runuser", "-u", member, "--", "/usr/bin/test", "-x", LUMENAR_DEMO_PROBE}, {}, &reach) != 0)
    GTEST_SKIP() << "the build folder cannot be reached by other users";

  EXPECT_EQ(startDemo(member, home(member, true), out), 0) << out;
  EXPECT_EQ(out, "conectado\n");

  EXPECT_EQ(startDemo(outsider, home(outsider, false), out), 1);
  EXPECT_EQ(out, "Sem permissão para usar a pasta de bloqueio do Firebird (" + lockFolder.string() +
                     "). O usuário " + outsider + " precisa pertencer ao grupo firebird: peça ao administrador "
                     "para executar \"sudo adduser " + outsider + " firebird\" e depois saia e entre de novo no "
                     "sistema.\n");
  EXPECT_FALSE(fs::exists(dir / outsider / "dados" / "c" / "Talvik")) << "the failed creation left nothing behind";
}

}  // namespace
}  // namespace lumenar::app
