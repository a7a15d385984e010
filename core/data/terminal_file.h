#pragma once
// terminal.txt: line 1 the database path (or server:path), line 2 the terminal
// name; further lines are ignored. Read as UTF-8 when its bytes are valid
// UTF-8 (Linux editors), else as WIN1252 (the Windows program's files).
// Only a regular file of at most 1 MB is read, and lines with a bound, so a
// damaged or hostile file (a pipe, a device, hundreds of megabytes) costs no
// memory and blocks nothing.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lumenar::core {

struct TerminalFile {
  std::string path;          // where it was found (mapped)
  std::string databasePath;  // line 1
  std::string terminalName;  // line 2, empty when the file has one line
};

// Longest lines, in characters: a database name, and a terminal name as
// CANCELAMOTIVO.NOME holds it.
inline constexpr std::size_t kMaxDatabasePath = 255;
inline constexpr std::size_t kMaxTerminalName = 50;

// A terminal.txt whose lines are longer than they may be, or that is no
// regular file within its size.
class TerminalFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The first of the Windows paths that exists, read; nullopt when none does.
// Throws TerminalFileError (naming the file and the line, not repeating it)
// for a line over its limit, and naming the file for anything at its name
// that is no regular file of at most 1 MB, refused before its first byte.
std::optional<TerminalFile> readTerminalFile(const std::vector<std::string_view>& windowsPaths);

// Where the data module looks at start: c:\txt1\terminal.txt, then c:\terminal.txt.
const std::vector<std::string_view>& startupTerminalPaths();

}  // namespace lumenar::core
