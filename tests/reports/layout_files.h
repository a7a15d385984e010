#pragma once
// The layout files of every subsystem ("<subsystem>/.../layouts/<name>.json"),
// read from the source tree, for tests that walk every layout the program ships.
#include <algorithm>
#include <filesystem>
#include <vector>

namespace lumenar::test {

inline std::vector<std::filesystem::path> layoutFiles() {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  for (const char* top : {"core", "finance", "invoices", "registrations", "reports", "sales", "sat", "nfe_model"}) {
    const fs::path dir = fs::path(LUMENAR_SOURCE_ROOT) / top;
    if (!fs::exists(dir)) continue;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir))
      if (e.path().extension() == ".json" && e.path().parent_path().filename() == "layouts") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace lumenar::test
