#include "tests/support/test_db.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string_view>

#include "core/data/database_setup.h"
#include "core/schema/schema.h"
#include "platform/base/paths.h"
#include "tests/support/scratch_root.h"

namespace lumenar::test {
namespace fs = std::filesystem;

fs::path scratchDir() {
  fs::path dir = scratchRoot();
  fs::create_directories(dir);
  return dir;
}

void prepareTestEnvironment() {
  static std::once_flag once;
  std::call_once(once, [] {
    fs::path base = scratchDir();
    ::setenv("LUMENAR_FIREBIRD_CONFIG", (base / "firebird").c_str(), 0);
    // The tests open only their own files: their lock table stays in the run's
    // folder, so a run as root never changes the computer's default one.
    ::setenv("FIREBIRD_LOCK", (base / "lock").c_str(), 0);
    fs::path root = base / ("root-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    setDataRoot(root);
  });
}

std::string templateDatabase() {
  prepareTestEnvironment();
  static std::string path;
  static std::once_flag once;
  std::call_once(once, [] {
    // The template's name carries a hash of the schema, so a changed schema
    // gets a new template instead of a stale one.
    std::string ddl;
    for (const auto& s : core::schema::createStatements()) ddl += s;
    fs::path file = scratchDir() / ("template-" + std::to_string(std::hash<std::string>{}(ddl)) + ".fdb");
    path = file.string();
    int lock = ::open((scratchDir() / "template.lock").c_str(), O_CREAT | O_RDWR, 0600);
    ::flock(lock, LOCK_EX);  // parallel test processes build it once
    if (!fs::exists(file)) {
      fs::path tmp = file;
      tmp += ".building";
      fs::remove(tmp);
      core::createFullDatabase(tmp.string(), core::configuredCredentials(), false);
      fs::rename(tmp, file);
    }
    ::flock(lock, LOCK_UN);
    ::close(lock);
  });
  return path;
}

TestDatabase::TestDatabase() {
  static std::atomic<int> counter{0};
  std::string source = templateDatabase();
  fs::path copy = dataRoot() / ("test-" + std::to_string(counter++) + ".fdb");
  fs::copy_file(source, copy, fs::copy_options::overwrite_existing);
  path_ = copy.string();
}

TestDatabase::~TestDatabase() {
  std::error_code ec;
  fs::remove(path_, ec);
}

void useOffscreenPlatform() {
  const char* asked = std::getenv("QT_QPA_PLATFORM");
  if (asked == nullptr || std::string_view(asked).empty() || std::string_view(asked) == "offscreen")
    ::setenv("QT_QPA_PLATFORM", (std::string("offscreen:configfile=") + LUMENAR_TEST_SCREEN).c_str(), 1);
}

}  // namespace lumenar::test
