#include "core/data/terminal_file.h"

#include <filesystem>
#include <fstream>

#include "platform/base/codepage.h"
#include "platform/base/paths.h"

namespace lumenar::core {

std::optional<TerminalFile> readTerminalFile(const std::vector<std::string_view>& windowsPaths) {
  for (std::string_view candidate : windowsPaths) {
    std::filesystem::path p = mapPath(candidate);
    if (!std::filesystem::is_regular_file(p)) continue;
    TerminalFile out;
    out.path = p.string();
    std::ifstream in(p, std::ios::binary);
    std::string line;
    for (int n = 0; n < 2 && std::getline(in, line); ++n) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      (n == 0 ? out.databasePath : out.terminalName) = win1252ToUtf8(line);
    }
    return out;
  }
  return std::nullopt;
}

const std::vector<std::string_view>& startupTerminalPaths() {
  static const std::vector<std::string_view> paths{R"(c:\txt1\terminal.txt)", R"(c:\terminal.txt)"};
  return paths;
}

}  // namespace lumenar::core
