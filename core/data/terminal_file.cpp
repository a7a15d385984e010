#include "core/data/terminal_file.h"

#include <filesystem>

#include "platform/base/codepage.h"
#include "platform/base/file_read.h"
#include "platform/base/paths.h"

namespace lumenar::core {
namespace {

// Two short lines and perhaps a note below them: anything larger is no
// terminal.txt.
constexpr std::uintmax_t kMaxTerminalFileBytes = 1u << 20;

// The next line, or nothing at the end of the file. A line longer than
// limit bytes is refused.
std::optional<std::string> boundedLine(LineReader& in, std::size_t limit, const std::string& tooLong) {
  std::string line;
  if (!in.next(line)) return std::nullopt;
  if (line.size() > limit) throw TerminalFileError(tooLong);
  return line;
}

}  // namespace

std::optional<TerminalFile> readTerminalFile(const std::vector<std::string_view>& windowsPaths) {
  for (std::string_view candidate : windowsPaths) {
    std::filesystem::path p = mapPath(candidate);
    TerminalFile out;
    out.path = p.string();
    const std::string tooLongPath = "O caminho do banco de dados na linha 1 de " + out.path + " passa de " +
                                    std::to_string(kMaxDatabasePath) + " caracteres.";
    const std::string tooLongName = "O nome do terminal na linha 2 de " + out.path + " passa de " +
                                    std::to_string(kMaxTerminalName) + " caracteres.";
    std::string database, terminal;
    try {
      LineReader in(p, kMaxTerminalFileBytes);
      // A character takes up to four bytes in UTF-8, one in WIN1252.
      database = boundedLine(in, 4 * kMaxDatabasePath + 3, tooLongPath).value_or("");
      terminal = boundedLine(in, 4 * kMaxTerminalName, tooLongName).value_or("");
    } catch (const FileReadError& e) {
      if (e.missing()) continue;
      throw TerminalFileError(e.what());
    }
    // Linux editors write UTF-8 (some with a byte-order mark); the Windows
    // program and its editors wrote WIN1252, which is seldom valid UTF-8.
    if (database.starts_with("\xEF\xBB\xBF")) database.erase(0, 3);
    if (isValidUtf8(database) && isValidUtf8(terminal)) {
      out.databasePath = std::move(database);
      out.terminalName = std::move(terminal);
    } else {
      out.databasePath = win1252ToUtf8(database);
      out.terminalName = win1252ToUtf8(terminal);
    }
    if (utf8Length(out.databasePath) > kMaxDatabasePath) throw TerminalFileError(tooLongPath);
    if (utf8Length(out.terminalName) > kMaxTerminalName) throw TerminalFileError(tooLongName);
    return out;
  }
  return std::nullopt;
}

const std::vector<std::string_view>& startupTerminalPaths() {
  static const std::vector<std::string_view> paths{R"(c:\txt1\terminal.txt)", R"(c:\terminal.txt)"};
  return paths;
}

}  // namespace lumenar::core
