#pragma once
// A whole file as bytes, for tests that compare outputs with references; an
// unreadable file reads empty.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace lumenar::test {

inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace lumenar::test
