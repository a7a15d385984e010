#include "app/command_line.h"

#include <charconv>

namespace lumenar::app {
namespace {

bool isOption(const std::string& s) { return s.size() > 1 && s[0] == '-'; }

}  // namespace

const char* usageText() {
  return "uso: lumenar [--demo]\n"
         "       lumenar --create-database CAMINHO [--admin-password-file ARQUIVO]\n"
         "       lumenar --reset-password CODIGO [--admin-password-file ARQUIVO]\n"
         "       lumenar --version | --help\n"
         "  --demo                         cria o banco de demonstração e o terminal.txt quando faltam\n"
         "  --create-database CAMINHO      cria um banco novo, pronto para usar, e sai; a senha do\n"
         "                                 usuário 1 - Administrador é pedida duas vezes no terminal\n"
         "  --reset-password CODIGO        dá uma senha nova ao usuário CODIGO do banco do terminal.txt\n"
         "  --admin-password-file ARQUIVO  lê a senha da primeira linha do arquivo (para scripts)\n"
         "  --version                      mostra a versão\n";
}

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  bool actionGiven = false;
  const auto setAction = [&](CommandLine::Action a) {
    if (actionGiven) return false;
    actionGiven = true;
    cl.action = a;
    return true;
  };
  // The value after an option; nullopt when it is missing or is another option.
  const auto valueAfter = [&](std::size_t& i) -> std::optional<std::string> {
    if (i + 1 >= args.size() || isOption(args[i + 1]) || args[i + 1].empty()) return std::nullopt;
    return args[++i];
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--demo") {
      cl.demo = true;
    } else if (a == "--help" || a == "-h") {
      if (!setAction(CommandLine::Action::Help)) return std::nullopt;
    } else if (a == "--version") {
      if (!setAction(CommandLine::Action::Version)) return std::nullopt;
    } else if (a == "--create-database") {
      std::optional<std::string> path = valueAfter(i);
      if (!path || !setAction(CommandLine::Action::CreateDatabase)) return std::nullopt;
      cl.database = *path;
    } else if (a == "--reset-password") {
      std::optional<std::string> code = valueAfter(i);
      if (!code || !setAction(CommandLine::Action::ResetPassword)) return std::nullopt;
      auto [end, ec] = std::from_chars(code->data(), code->data() + code->size(), cl.userCode);
      if (ec != std::errc{} || end != code->data() + code->size() || cl.userCode <= 0) return std::nullopt;
    } else if (a == "--admin-password-file") {
      std::optional<std::string> file = valueAfter(i);
      if (!file || !cl.passwordFile.empty()) return std::nullopt;
      cl.passwordFile = *file;
    } else {
      return std::nullopt;
    }
  }
  const bool needsPassword =
      cl.action == CommandLine::Action::CreateDatabase || cl.action == CommandLine::Action::ResetPassword;
  if (!cl.passwordFile.empty() && !needsPassword) return std::nullopt;
  if (cl.demo && cl.action != CommandLine::Action::Run) return std::nullopt;
  return cl;
}

}  // namespace lumenar::app
