#pragma once
// What the program was asked to do on its command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumenar::app {

struct CommandLine {
  enum class Action { Run, Help, Version, CreateDatabase, ResetPassword };
  Action action = Action::Run;
  bool demo = false;          // --demo: the demo database and terminal.txt, when missing
  std::string database;       // --create-database PATH
  std::string passwordFile;   // --admin-password-file FILE
  std::int64_t userCode = 0;  // --reset-password CODE
};

// nullopt for arguments the program does not take, a value left out, or
// options that do not go together, with what was wrong in problem ("Opção
// desconhecida: --x"): the caller prints it and the usage and exits 2.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string* problem = nullptr);

const char* usageText();

}  // namespace lumenar::app
