#pragma once
// terminal.txt: line 1 the database path (or server:path), line 2 the terminal
// name; further lines are ignored. Written with the system code page (WIN1252).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumenar::core {

struct TerminalFile {
  std::string path;          // where it was found (mapped)
  std::string databasePath;  // line 1
  std::string terminalName;  // line 2, empty when the file has one line
};

// The first of the Windows paths that exists, read; nullopt when none does.
std::optional<TerminalFile> readTerminalFile(const std::vector<std::string_view>& windowsPaths);

// Where the data module looks at start: c:\txt1\terminal.txt, then c:\terminal.txt.
const std::vector<std::string_view>& startupTerminalPaths();

}  // namespace lumenar::core
