#pragma once
// Helpers of the NF-e model tests. Each test process gets a data root of its own,
// so the exception logs the model writes into the program folder can be read
// back and never mix.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/paths.h"
#include "tests/support/scratch_root.h"

namespace lumenar::nfe::test {

inline std::filesystem::path useFreshDataRoot() {
  const std::filesystem::path base = lumenar::test::scratchRoot();
  const std::filesystem::path root = base / ("nfe-root-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  setDataRoot(root);
  return root;
}

inline std::vector<std::string> readLines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The message of the exception of class E that run throws.
template <typename E>
std::string failure(const std::function<void()>& run) {
  try {
    run();
  } catch (const E& e) {
    return e.what();
  }
  return "(no failure)";
}

}  // namespace lumenar::nfe::test
