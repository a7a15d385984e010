#pragma once
// An output compared with its reviewed reference file. A missing or different
// reference fails; the output is left among the test's scratch files
// (LUMENAR_TEST_TMP) under outName for review, never written over the reference.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/read_file.h"
#include "tests/support/scratch_root.h"

namespace lumenar::test {

inline std::filesystem::path scratchFile(const std::string& name) {
  std::filesystem::path out = scratchRoot() / name;
  std::filesystem::create_directories(out.parent_path());
  return out;
}

inline void expectMatchesReference(const std::string& actual, const std::filesystem::path& reference,
                                   const std::string& outName) {
  const std::filesystem::path out = scratchFile(outName);
  std::ofstream(out, std::ios::binary) << actual;
  ASSERT_TRUE(std::filesystem::exists(reference)) << "no reviewed reference; the output is in " << out;
  EXPECT_EQ(actual, readFile(reference)) << "the output is in " << out;
}

}  // namespace lumenar::test
