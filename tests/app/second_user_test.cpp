// Several users on one computer share the embedded engine's lock folder. After
// root used it (it then belongs to the group firebird), a user in that group
// starts the program on his demo database, and a user outside it, starting a
// new demo, is told in Portuguese which folder and what to ask for, with
// nothing left behind.
//
// The users are accounts the computer already has (the engine's own account
// in the group firebird, and "nobody" outside it): the test takes their
// identity in a child of its own and never adds, changes or removes an
// account. Their homes and the lock folder are the test's own folders, so
// the computer's default lock folder is never touched either.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/test_db.h"

namespace lumenar::app {
namespace {
namespace fs = std::filesystem;

// An account of the computer, as the child that runs as it needs it.
struct Account {
  std::string name;
  test::ChildUser user;
};

std::optional<Account> account(const passwd* pw) {
  if (!pw) return std::nullopt;
  Account a{pw->pw_name, {pw->pw_uid, pw->pw_gid, {}}};
  int count = 64;
  a.user.groups.resize(static_cast<std::size_t>(count));
  if (::getgrouplist(pw->pw_name, pw->pw_gid, a.user.groups.data(), &count) < 0) return std::nullopt;
  a.user.groups.resize(static_cast<std::size_t>(count));
  return a;
}

bool inGroup(const Account& a, gid_t group) {
  for (const gid_t g : a.user.groups)
    if (g == group) return true;
  return false;
}

// The first account other than root that is (or is not) in group.
std::optional<Account> firstAccount(gid_t group, bool member, const char* preferred) {
  if (auto a = account(::getpwnam(preferred)); a && a->user.uid != 0 && inGroup(*a, group) == member) return a;
  std::optional<Account> found;
  ::setpwent();
  while (const passwd* pw = ::getpwent()) {
    if (pw->pw_uid == 0) continue;
    if (auto a = account(pw); a && inGroup(*a, group) == member) {
      found = a;
      break;
    }
  }
  ::endpwent();
  return found;
}

// Runs argv (its first element a full path) with env, as user when given;
// returns the exit status and, in out, what it printed.
int run(std::vector<std::string> argv, std::vector<std::string> env, const Account* as, std::string* out = nullptr) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  const pid_t pid = test::spawnChild(std::move(argv), {.outFd = pipeFds[1], .errFd = pipeFds[1]}, &env,
                                     as ? &as->user : nullptr);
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

class SecondUserTest : public ::testing::Test {
 protected:
  fs::path dir;
  fs::path lockFolder;
  std::optional<Account> member, outsider;

  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "taking another user's identity needs root; run the tests as root to cover it";
    const group* firebird = ::getgrnam("firebird");
    if (!firebird) GTEST_SKIP() << "the group firebird does not exist (Firebird is not installed)";
    member = firstAccount(firebird->gr_gid, true, "firebird");
    outsider = firstAccount(firebird->gr_gid, false, "nobody");
    if (!member) GTEST_SKIP() << "no account but root is in the group firebird";
    if (!outsider) GTEST_SKIP() << "every account but root is in the group firebird";
    dir = test::scratchDir() / ("users-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms(0755), fs::perm_options::replace);
    lockFolder = dir / "lock";
  }

  void TearDown() override {
    if (!dir.empty()) fs::remove_all(dir);
  }

  // The home of user (root when none), the user's own; with a demo database
  // in place, the program only opens it (creating it costs seconds the test
  // need not spend).
  fs::path home(const Account* user, bool withDatabase) {
    const fs::path h = dir / (user ? user->name : std::string("root"));
    fs::create_directories(h);
    if (withDatabase) {
      const fs::path db = h / "dados" / "c" / "Talvik" / "dados" / "TVKTAB.GDB";
      fs::create_directories(db.parent_path());
      fs::copy_file(test::templateDatabase(), db);
    }
    if (user) {
      EXPECT_EQ(::chown(h.c_str(), user->user.uid, user->user.gid), 0);
      for (const auto& e : fs::recursive_directory_iterator(h))
        EXPECT_EQ(::chown(e.path().c_str(), user->user.uid, user->user.gid), 0);
    }
    return h;
  }

  // The start of the program as user (root when none), on the test's lock folder.
  int startDemo(const Account* user, const fs::path& h, std::string& out) {
    std::vector<std::string> env = {
        "PATH=/usr/sbin:/usr/bin:/sbin:/bin", "HOME=" + h.string(), "LUMENAR_DATA_ROOT=" + (h / "dados").string(),
        "LUMENAR_CONFIG_HOME=" + (h / "config").string(), "FIREBIRD_LOCK=" + lockFolder.string()};
    for (const char* sanitizer : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
      if (const char* v = std::getenv(sanitizer)) env.push_back(std::string(sanitizer) + "=" + v);
    return run({LUMENAR_DEMO_PROBE}, env, user, &out);
  }
};

TEST_F(SecondUserTest, AUserInTheGroupStartsAfterRootAndOneOutsideIsToldWhatToAsk) {
  std::string out;
  ASSERT_EQ(startDemo(nullptr, home(nullptr, true), out), 0) << out;
  struct stat st {};
  ASSERT_EQ(::stat(lockFolder.c_str(), &st), 0);
  EXPECT_EQ(st.st_gid, getgrnam("firebird")->gr_gid) << "root's run gave the lock folder to the group firebird";
  EXPECT_EQ(st.st_mode & 0777, 0770u);

  std::string reach;
  if (run({"/usr/bin/test", "-x", LUMENAR_DEMO_PROBE}, {}, &*member, &reach) != 0)
    GTEST_SKIP() << "the build folder cannot be reached by other users";

  EXPECT_EQ(startDemo(&*member, home(&*member, true), out), 0) << member->name << ": " << out;
  EXPECT_EQ(out, "conectado\n");

  EXPECT_EQ(startDemo(&*outsider, home(&*outsider, false), out), 1);
  EXPECT_EQ(out, "Sem permissão para usar a pasta de bloqueio do Firebird (" + lockFolder.string() +
                     "). O usuário " + outsider->name + " precisa pertencer ao grupo firebird: peça ao administrador "
                     "para executar \"sudo adduser " + outsider->name + " firebird\" e depois saia e entre de novo no "
                     "sistema.\n");
  EXPECT_FALSE(fs::exists(dir / outsider->name / "dados" / "c" / "Talvik")) << "the failed creation left nothing behind";
}

}  // namespace
}  // namespace lumenar::app
