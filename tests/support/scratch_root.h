#pragma once
// Where every test keeps its files: the run's folder ctest names
// (LUMENAR_TEST_TMP, <build>/test-tmp), or, for a test program run by hand,
// the same folder of the build that holds it. Never the computer's shared
// temporary folder, where other users' files, and links planted to catch a
// test's writes, may wait under the names a test would take.
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace lumenar::test {

inline std::filesystem::path scratchRoot() {
  namespace fs = std::filesystem;
  if (const char* t = std::getenv("LUMENAR_TEST_TMP"); t && *t) return t;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  fs::path build = exe.parent_path();
  for (fs::path dir = build; !ec && !dir.empty(); dir = dir.parent_path()) {
    if (fs::exists(dir / "CMakeCache.txt", ec)) {
      build = dir;
      break;
    }
    if (dir == dir.root_path()) break;
  }
  return build / "test-tmp";
}

}  // namespace lumenar::test
