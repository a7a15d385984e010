#pragma once
// The text of a PDF as pdftotext -layout reads it: a reader independent of
// our renderer for what a saved print says. Empty when pdftotext cannot run.
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace lumenar::test {

inline std::string pdfText(const std::filesystem::path& pdf) {
  std::string out;
  if (FILE* p = popen(("pdftotext -layout '" + pdf.string() + "' - 2>&1").c_str(), "r")) {
    std::array<char, 4096> buf;
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    pclose(p);
  }
  return out;
}

}  // namespace lumenar::test
