#pragma once
// Starts one of the tests' probe programs as another program instance: its
// output goes to a file, and it runs on the test's own lock, engine
// configuration and data folders, so nothing it does (or a kill of it) can
// reach another test's processes. It ends with the test that started it.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/data/database_setup.h"
#include "tests/support/child_process.h"

namespace lumenar::test {

// A program started with exactly this environment, its output into `out`:
// its process id, or -1 when it could not start.
inline pid_t spawnWithEnvironment(std::vector<std::string> args, std::vector<std::string> env,
                                  const std::filesystem::path& out) {
  return spawnChild(std::move(args), {.out = out}, &env);
}

// The probe's process id, or -1 when it could not start.
inline pid_t spawnProbe(std::vector<std::string> args, const std::filesystem::path& out,
                        const std::filesystem::path& folders) {
  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "ISC_PASSWORD=" + core::configuredCredentials().password,
                                  "FIREBIRD_LOCK=" + (folders / "lock").string(),
                                  "LUMENAR_FIREBIRD_CONFIG=" + (folders / "firebird").string(),
                                  "LUMENAR_DATA_ROOT=" + folders.string()};
  for (const char* sanitizer : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
    if (const char* v = std::getenv(sanitizer)) env.push_back(std::string(sanitizer) + "=" + v);
  return spawnWithEnvironment(std::move(args), std::move(env), out);
}

}  // namespace lumenar::test
