// OK and the checks of who is at the keyboard: the login itself, and the
// administrator check in front of the terminal editor and the upgrade.
#include <cctype>

#include "core/data/conexao.h"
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

void TFormlogin::btnokClick() {
  CoreState& st = session.state;
  forms::Dialogs& dialogs = application().dialogs();

  st.vterminal = vnterminallogin.text();
  if (vnusuario.text().empty()) {
    dialogs.message("Defina um usuário");
    return;
  }
  if (vnterminallogin.text().empty()) {
    dialogs.message("Defina um terminal");
    return;
  }
  if (!carriesNumber(st.vterminal)) {
    dialogs.message(kTerminalNumberMessage);
    showTerminalEditor();
    return;
  }

  db::Query& terminal = dm().motivo2;
  terminal.close();
  terminal.sql().clear();
  terminal.sql().add(
      "select * from cancelamotivo where cancelamotivo.tipo=:vtipo and cancelamotivo.nome=:vnome"
      " order by cancelamotivo.nome");
  terminal.paramByName("vtipo").setAsString("Ter");
  terminal.paramByName("vnome").setAsString(login::trimmed(st.vterminal));
  terminal.open();

  config.close();
  config.setSql("select * from configura");
  config.open();

  st.vregempresa = dm().empresa.recNo();
  st.loginCompanyCode = dm().empresa.isEmpty() ? 0 : dm().empresa.fieldByName("CODIGO").asInt64();

  // A terminal not in the list passes without questions and no row gets marked.
  const std::string owner = terminal.isEmpty() ? std::string() : terminal.fieldByName("NREGPC").asString();
  if (!login::trimmed(owner).empty()) {
    if (!dialogs.confirm("Usuário ativo, se continuar pode haver conflito na rede. Obs. Se o sistema foi fechado pelo "
                         "gerenciador de tarefas do windows clique em SIM ou entre com outro usuário ?"))
      return;
    if (owner != st.workstationId && !dialogs.confirm("O registro são de PCS diferentes. Continua mesmo assim?"))
      return;
  }
  dm().IB_TVKTAB.commitRetaining();

  const std::int64_t code = candidateCode();
  openCandidate(code);
  // A code without a row has no stored hash, so it fails here too.
  if (!security::verifyPassword(vsenhausuario.text(), candidate.fieldByName("SENHA").asString())) {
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

  // Verified: from here on this is the session user.
  session.frmfuncoes->LoadUserByCode(code);
  st.authenticatedUserCode = code;
  st.authenticatedUserText = vnusuario.text();

  dm().sele.run(
      "update cancelamotivo set cancelamotivo.nregpc=:vpc where cancelamotivo.nome=:vnome"
      " and cancelamotivo.tipo=:vtipo",
      {{"vpc", st.workstationId}, {"vnome", login::trimmed(st.vterminal)}, {"vtipo", std::string("Ter")}});
  showMenu();
}

void TFormlogin::vnusuarioExit() {
  // Only the candidate's row is read: the session user stays who he is.
  bool administrator = false;
  if (!vnusuario.text().empty()) {
    openCandidate(candidateCode());
    administrator = candidate.fieldByName("O025").asString() == "S";
  }
  labelcadter.setEnabled(administrator);
}

void TFormlogin::labelcadterClick() { showTerminalEditor(); }

void TFormlogin::showTerminalEditor() {
  if (!verifiedAdministrator()) return;
  session.Formmotivo->setCaption("Cadastros de Terminais");
  session.state.vtipomotivo = "Ter";
  session.Formmotivo->showModal();
  fillTerminals(false);
}

bool TFormlogin::verifiedAdministrator() {
  forms::Dialogs& dialogs = application().dialogs();
  if (vnusuario.text().empty()) {
    dialogs.message("Defina um usuário");
    return false;
  }
  const std::int64_t code = candidateCode();
  std::string typed;
  if (!dialogs.passwordQuery("Senha", "Senha do usuário " + login::trimmed(vnusuario.text()), typed)) return false;
  openCandidate(code);
  if (!security::verifyPassword(typed, candidate.fieldByName("SENHA").asString())) {
    dialogs.message("Senha inválida !!");
    return false;
  }
  if (candidate.fieldByName("O025").asString() != "S") {
    dialogs.message("Usuário não tem permissão");
    return false;
  }
  return true;
}

std::int64_t TFormlogin::candidateCode() const { return login::userCodeOf(vnusuario.text()); }

void TFormlogin::openCandidate(std::int64_t code) {
  candidate.close();
  candidate.paramByName("vcod").setAsInteger(code);
  candidate.open();
}

}  // namespace lumenar::core
