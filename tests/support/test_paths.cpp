/*
 * Joins a relative path to the source or the build root and returns it as a C string. Both roots
 * are settled together on the first call, from the environment where a variable is set and not
 * empty, otherwise by searching from the executable. When that search fails, the call throws
 * instead of returning a guess.
 */
#include "tests/support/test_paths.h"

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>

namespace lumenar::test {
namespace {
namespace fs = std::filesystem;

struct Roots {
  fs::path source;
  fs::path build;
};

// Climbs from the executable's folder: /b/tests/x tries /b/tests, then /b. The stop at the root is
// needed because the parent of "/" is "/" again; a failed readlink skips the loop and throws.
fs::path buildFolderOfExecutable() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  for (fs::path dir = exe.parent_path(); !ec && !dir.empty(); dir = dir.parent_path()) {
    if (fs::exists(dir / "CMakeCache.txt")) return dir;
    if (dir == dir.root_path()) break;
  }
  throw std::runtime_error("test: no build folder (CMakeCache.txt) above " + exe.string() +
                           "; set LUMENAR_TEST_BUILD_ROOT and LUMENAR_TEST_SOURCE_ROOT");
}

fs::path sourceFolderNamedIn(const fs::path& build) {
  std::ifstream cache(build / "CMakeCache.txt");
  const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
  for (std::string line; std::getline(cache, line);)
    if (line.rfind(key, 0) == 0) return line.substr(key.size());
  throw std::runtime_error("test: " + (build / "CMakeCache.txt").string() + " names no source folder");
}

const Roots& roots() {
  static const Roots r = [] {
    Roots found;
    const char* source = std::getenv("LUMENAR_TEST_SOURCE_ROOT");
    const char* build = std::getenv("LUMENAR_TEST_BUILD_ROOT");
    // The build root comes first because the source fallback reads its cache file.
    found.build = build && *build ? fs::path(build) : buildFolderOfExecutable();
    found.source = source && *source ? fs::path(source) : sourceFolderNamedIn(found.build);
    return found;
  }();
  return r;
}

const char* under(const fs::path& root, const char* relative) {
  static std::mutex lock;
  static std::deque<std::string> kept;  // a deque never moves what it holds
  const fs::path p(relative);
  std::lock_guard guard(lock);
  // Each call adds an entry, even for a path asked for before, so earlier pointers stay valid.
  kept.push_back(p.is_absolute() ? p.string() : (root / p).string());
  return kept.back().c_str();
}

}  // namespace

const char* sourcePath(const char* relative) { return under(roots().source, relative); }
const char* buildPath(const char* relative) { return under(roots().build, relative); }

}  // namespace lumenar::test
