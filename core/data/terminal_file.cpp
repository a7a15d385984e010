#include "core/data/terminal_file.h"

#include <filesystem>
#include <fstream>

#include "platform/base/codepage.h"
#include "platform/base/paths.h"

namespace lumenar::core {
namespace {

// One line without its CR LF (or LF), or nothing at the end of the file. A
// line longer than limit throws as soon as the limit is passed.
std::optional<std::string> boundedLine(std::istream& in, std::size_t limit, const std::string& tooLong) {
  std::string line;
  std::istream::int_type c = in.get();
  if (c == std::istream::traits_type::eof()) return std::nullopt;
  for (; c != std::istream::traits_type::eof() && c != '\n'; c = in.get()) {
    // Room for a final CR, which is not part of the line.
    if (line.size() > limit) throw TerminalFileError(tooLong);
    line += static_cast<char>(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > limit) throw TerminalFileError(tooLong);
  return line;
}

}  // namespace

std::optional<TerminalFile> readTerminalFile(const std::vector<std::string_view>& windowsPaths) {
  for (std::string_view candidate : windowsPaths) {
    std::filesystem::path p = mapPath(candidate);
    if (!std::filesystem::is_regular_file(p)) continue;
    TerminalFile out;
    out.path = p.string();
    const std::string tooLongPath = "O caminho do banco de dados na linha 1 de " + out.path + " passa de " +
                                    std::to_string(kMaxDatabasePath) + " caracteres.";
    const std::string tooLongName = "O nome do terminal na linha 2 de " + out.path + " passa de " +
                                    std::to_string(kMaxTerminalName) + " caracteres.";
    std::ifstream in(p, std::ios::binary);
    // A character takes up to four bytes in UTF-8, one in WIN1252.
    std::optional<std::string> first = boundedLine(in, 4 * kMaxDatabasePath + 3, tooLongPath);
    std::optional<std::string> second = boundedLine(in, 4 * kMaxTerminalName, tooLongName);
    std::string database = first.value_or(""), terminal = second.value_or("");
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
