// OK and the checks of who is at the keyboard: the login itself, and the
// administrator check in front of the terminal editor and the upgrade.
#include <algorithm>
#include <cctype>
#include <vector>

#include "core/data/conexao.h"
#include "core/data/terminal_mark.h"
#include "core/funcoes/funcoes.h"
#include "core/login/formlogin.h"
#include "core/login/login_text.h"
#include "core/motivo/motivo.h"
#include "core/security/password.h"
#include "core/state.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::core {
namespace {

bool isDigitAt(const std::string& text, std::size_t i) {
  return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
}

// "01-Vendas", "1-Caixa" and "A1-Caixa" carry the terminal's number; "Caixa" does not.
bool carriesNumber(const std::string& terminal) { return isDigitAt(terminal, 0) || isDigitAt(terminal, 1); }

constexpr const char* kTerminalNumberMessage =
    "O cadastro do terminal deve conter o número desse terminal.\n\r"
    "Exemplo: 01-Vendas\n\r"
    "Clique OK e edit ou inclua o nome do terminal\n\r"
    "Máximo 15 digitos";

}  // namespace

// Nothing of the session changes before the last step: a refusal anywhere
// leaves the session user, its terminal (vterminal) and every mark as they
// were. The password box is emptied whatever the outcome.
void TFormlogin::btnokClick() {
  CoreState& st = session.state;
  forms::Dialogs& dialogs = application().dialogs();
  const std::string terminal = vnterminallogin.text();
  const std::string typed = vsenhausuario.text();
  vsenhausuario.clear();

  if (vnusuario.text().empty()) {
    dialogs.message("Defina um usuário");
    return;
  }
  if (terminal.empty()) {
    dialogs.message("Defina um terminal");
    return;
  }
  if (!carriesNumber(terminal)) {
    dialogs.message(kTerminalNumberMessage);
    showTerminalEditor();
    return;
  }
  const std::optional<std::int64_t> code = candidateCode();
  if (!code) {
    dialogs.message("Usuário inválido");
    return;
  }

  db::Query& row = dm().motivo2;
  row.close();
  row.sql().clear();
  row.sql().add(
      "select * from cancelamotivo where cancelamotivo.tipo=:vtipo and cancelamotivo.nome=:vnome"
      " order by cancelamotivo.nome");
  row.paramByName("vtipo").setAsString("Ter");
  row.paramByName("vnome").setAsString(login::trimmed(terminal));
  row.open();

  config.close();
  config.setSql("select * from configura");
  config.open();

  st.vregempresa = dm().empresa.recNo();
  st.loginCompanyCode = dm().empresa.isEmpty() ? 0 : dm().empresa.fieldByName("CODIGO").asInt64();

  // A terminal not in the list passes without questions and no row gets marked.
  const std::string owner = row.isEmpty() ? std::string() : row.fieldByName("NREGPC").asString();
  if (!login::trimmed(owner).empty()) {
    if (!dialogs.confirm("Usuário ativo, se continuar pode haver conflito na rede. Obs. Se o sistema foi fechado pelo "
                         "gerenciador de tarefas do windows clique em SIM ou entre com outro usuário ?"))
      return;
    if (owner != st.workstationId && !dialogs.confirm("O registro são de PCS diferentes. Continua mesmo assim?"))
      return;
  }
  dm().IB_TVKTAB.commitRetaining();

  openCandidate(*code);
  // A code without a row has no stored hash, so it fails here too, as does
  // a former employee or a representative whatever is typed.
  if (!security::verifyUser(typed, candidate.fieldByName("SENHA").asString(),
                            candidate.fieldByName("O041").asString())) {
    dialogs.message("Senha inválida !!");
    return;
  }
  if (vempresa.text().empty()) {
    dialogs.message("Defina a empresa !!");
    return;
  }
  if (candidate.fieldByName("O050").asString() != "S" &&
      candidate.fieldByName("EMPRESA").asInt64() != dm().empresa.fieldByName("CODIGO").asInt64()) {
    dialogs.message("Usuário não tem permissão para acessar essa empresa !!");
    return;
  }

  // Typed as a bare code or picked from the list, the user shows and prints
  // as "code - name".
  const std::string userText =
      std::to_string(*code) + " - " + login::trimmed(candidate.fieldByName("NOME").asString());
  // Verified. A session already open on this workstation ends first, its
  // terminal freed; then this one takes over.
  endSession(dm());
  session.frmfuncoes->LoadUserByCode(*code);
  st.authenticatedUserCode = *code;
  st.authenticatedUserText = userText;
  vnusuario.setText(userText);
  st.vterminal = terminal;
  markTerminal(dm(), terminal, st.workstationId);
  st.sessionOpen = true;
  showMenu();
}

void TFormlogin::vnusuarioExit() {
  // Only the candidate's row is read: the session user stays who he is.
  bool administrator = false;
  if (const std::optional<std::int64_t> code = candidateCode()) {
    openCandidate(*code);
    administrator = candidate.fieldByName("O025").asString() == "S";
  }
  labelcadter.setEnabled(administrator);
}

void TFormlogin::labelcadterClick() { showTerminalEditor(); }

void TFormlogin::showTerminalEditor() {
  if (!verifiedAdministrator()) return;
  const std::string chosen = login::trimmed(vnterminallogin.text());
  const std::vector<std::string> before = vnterminallogin.items().lines();
  session.Formmotivo->setCaption("Cadastros de Terminais");
  session.state.vtipomotivo = "Ter";
  session.Formmotivo->showModal();
  fillTerminals(false);
  // Back on the terminal chosen before; when it was renamed or is gone, on
  // the one just added, if there is exactly one.
  const std::vector<std::string> after = vnterminallogin.items().lines();
  std::vector<std::string> added;
  for (const std::string& name : after)
    if (std::find(before.begin(), before.end(), name) == before.end()) added.push_back(name);
  if (std::find(after.begin(), after.end(), chosen) != after.end())
    vnterminallogin.setText(chosen);
  else if (added.size() == 1)
    vnterminallogin.setText(added.front());
}

bool TFormlogin::verifiedAdministrator() {
  forms::Dialogs& dialogs = application().dialogs();
  if (vnusuario.text().empty()) {
    dialogs.message("Defina um usuário");
    return false;
  }
  const std::optional<std::int64_t> code = candidateCode();
  if (!code) {
    dialogs.message("Usuário inválido");
    return false;
  }
  std::string typed;
  if (!dialogs.passwordQuery("Senha", "Senha do usuário " + login::trimmed(vnusuario.text()), typed)) return false;
  openCandidate(*code);
  if (!security::verifyUser(typed, candidate.fieldByName("SENHA").asString(),
                            candidate.fieldByName("O041").asString())) {
    dialogs.message("Senha inválida !!");
    return false;
  }
  if (candidate.fieldByName("O025").asString() != "S") {
    dialogs.message("Usuário não tem permissão");
    return false;
  }
  return true;
}

std::optional<std::int64_t> TFormlogin::candidateCode() const { return login::userCodeOf(vnusuario.text()); }

void TFormlogin::openCandidate(std::int64_t code) {
  candidate.close();
  candidate.paramByName("vcod").setAsInteger(code);
  candidate.open();
}

}  // namespace lumenar::core
