#pragma once
// This benchmark process's own folder for the files it writes (isql-fb's
// scripts, the references' copies, the processes' outputs): benchmark
// processes run side by side on one machine, and one process's script or
// copy must never be another's. It lies in the scratch folder, is named by
// the process and is removed when the process ends.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "tests/support/test_db.h"

namespace lumenar::bench {

inline const std::filesystem::path& runFolder() {
  struct Folder {
    std::filesystem::path dir;
    Folder() {
      test::prepareTestEnvironment();
      dir = test::scratchDir() / ("bench-" + std::to_string(::getpid()));
      std::filesystem::create_directories(dir);
    }
    ~Folder() {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  };
  static const Folder folder;
  return folder.dir;
}

}  // namespace lumenar::bench
