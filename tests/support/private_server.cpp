#include "tests/support/private_server.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "core/data/database_setup.h"
#include "tests/support/test_db.h"

namespace lumenar::test {
namespace {

constexpr int kNoServerInstalled = 3;

// A port of this process's own: tests run in parallel, several with a server.
std::string portFor(int serial) { return std::to_string(20000 + (::getpid() * 7 + serial * 3001) % 40000); }

}  // namespace

PrivateServer::PrivateServer() {
  static std::atomic<int> serial{0};
  prepareTestEnvironment();
  const int n = serial++;
  dir_ = scratchDir() / ("private-server-" + std::to_string(::getpid()) + "-" + std::to_string(n));
  port_ = portFor(n);
  const std::string command = std::string(LUMENAR_FB_SERVER) + " start '" + dir_.string() + "' " + port_ + " '" +
                              core::configuredCredentials().password + "' " + std::to_string(::getpid());
  const int rc = std::system(command.c_str());
  available_ = WIFEXITED(rc) && WEXITSTATUS(rc) == 0;
  if (!available_)
    why_ = WIFEXITED(rc) && WEXITSTATUS(rc) == kNoServerInstalled ? "no Firebird server on this machine"
                                                                  : "the private Firebird server did not start";
}

PrivateServer::~PrivateServer() {
  std::system((std::string(LUMENAR_FB_SERVER) + " stop '" + dir_.string() + "'").c_str());
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

std::string PrivateServer::name(const std::string& path) const { return "127.0.0.1/" + port_ + ":" + path; }

}  // namespace lumenar::test
