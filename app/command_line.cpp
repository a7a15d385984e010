/*
 * Turns the argument list into one CommandLine, or into a refusal with its reason. A single pass
 * from left to right fills the fields, and options that take a value consume the next argument
 * too. Rules between options wait until the pass is over, because the options may come in any
 * order.
 */
#include "app/command_line.h"

#include <charconv>

namespace lumenar::app {
namespace {

// A lone "-" is not an option and can serve as a value. "-5" is one, so "--reset-password -5" is
// refused as a missing value, not as an invalid code.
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

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string* problem) {
  const auto refuse = [problem](std::string why) -> std::optional<CommandLine> {
    // The caller may pass no problem string; the refusal is then only the nullopt.
    if (problem) *problem = std::move(why);
    return std::nullopt;
  };
  CommandLine cl;
  bool actionGiven = false;
  const auto setAction = [&](CommandLine::Action a) {
    // Refuses a second action even when it repeats the first, as in "--help --help".
    if (actionGiven) return false;
    actionGiven = true;
    cl.action = a;
    return true;
  };
  // The value after an option; nullopt when it is missing or is another option.
  const auto valueAfter = [&](std::size_t& i) -> std::optional<std::string> {
    if (i + 1 >= args.size() || isOption(args[i + 1]) || args[i + 1].empty()) return std::nullopt;
    // Moves the loop's own index, so the value is not parsed again as an option.
    return args[++i];
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Names the later of two clashing options: "--version --help" reports --help.
    const std::string together = "Opções que não vão juntas: " + a;
    if (a == "--demo") {
      cl.demo = true;
    } else if (a == "--help" || a == "-h") {
      if (!setAction(CommandLine::Action::Help)) return refuse(together);
    } else if (a == "--version") {
      if (!setAction(CommandLine::Action::Version)) return refuse(together);
    } else if (a == "--create-database") {
      std::optional<std::string> path = valueAfter(i);
      if (!path) return refuse("Falta o valor de " + a);
      if (!setAction(CommandLine::Action::CreateDatabase)) return refuse(together);
      cl.database = *path;
    } else if (a == "--reset-password") {
      std::optional<std::string> code = valueAfter(i);
      if (!code) return refuse("Falta o valor de " + a);
      if (!setAction(CommandLine::Action::ResetPassword)) return refuse(together);
      auto [end, ec] = std::from_chars(code->data(), code->data() + code->size(), cl.userCode);
      // The whole text must be a positive number: "12x" stops before the end, "0" is not positive,
      // and a number too large for 64 bits sets ec.
      if (ec != std::errc{} || end != code->data() + code->size() || cl.userCode <= 0)
        return refuse("Código de usuário inválido: " + *code);
    } else if (a == "--admin-password-file") {
      std::optional<std::string> file = valueAfter(i);
      if (!file) return refuse("Falta o valor de " + a);
      // Empty can stand for "not given yet" because valueAfter never returns an empty value.
      if (!cl.passwordFile.empty()) return refuse(together);
      cl.passwordFile = *file;
    } else {
      return refuse("Opção desconhecida: " + a);
    }
  }
  // Checked after the loop so that --admin-password-file may come before the action it belongs to.
  const bool needsPassword =
      cl.action == CommandLine::Action::CreateDatabase || cl.action == CommandLine::Action::ResetPassword;
  if (!cl.passwordFile.empty() && !needsPassword)
    return refuse("--admin-password-file só vale com --create-database ou --reset-password");
  if (cl.demo && cl.action != CommandLine::Action::Run) return refuse("--demo não vai junto com outra ação");
  return cl;
}

}  // namespace lumenar::app
