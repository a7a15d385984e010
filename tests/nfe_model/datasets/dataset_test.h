#pragma once
// Helpers of the NF-e data-set tests: the dictionary fixtures and
// dictionaries written on the fly.
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "tests/nfe_model/nfe_test.h"

namespace lumenar::nfe::test {

inline std::string fixture(std::string_view name) { return std::string(NFE_TEST_DATA) + "/" + std::string(name); }
inline std::string layoutDictionary() { return fixture("layout_dictionary.xml"); }
inline std::string baseDictionary() { return fixture("base_layout_dictionary.xml"); }

inline std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A dictionary file holding text, in the test's data root.
inline std::string writeDictionary(std::string_view text, std::string_view name = "dicionario.xml") {
  const std::filesystem::path file = dataRoot() / name;
  std::ofstream(file, std::ios::binary) << text;
  return file.string();
}

// How many times text occurs in xml.
inline int occurrences(const std::string& xml, std::string_view text) {
  int n = 0;
  for (std::size_t at = xml.find(text); at != std::string::npos; at = xml.find(text, at + 1)) ++n;
  return n;
}

using Valor = std::pair<std::string_view, std::string_view>;
using Valores = std::initializer_list<Valor>;

}  // namespace lumenar::nfe::test
