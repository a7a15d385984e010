// Activation: everything the window shows is read again each time it becomes
// active (at start, and on every return from the menu or a modal window).
#include <optional>
#include <string_view>
#include <vector>

#include "core/data/conexao.h"
#include "core/data/terminal_file.h"
#include "core/login/formlogin.h"
#include "core/login/login_text.h"
#include "core/login/workstation.h"
#include "core/security/password.h"
#include "core/state.h"
#include "platform/base/codepage.h"
#include "platform/base/paths.h"
#include "platform/db/sql_text.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::core {
namespace {

// A longer list than the data module's at start: the file may sit on a mapped drive.
const std::vector<std::string_view>& loginTerminalPaths() {
  static const std::vector<std::string_view> paths{R"(c:\txt1\terminal.txt)", R"(c:\terminal.txt)",
                                                   R"(g:\txt1\terminal.txt)", R"(e:\txt1\terminal.txt)",
                                                   R"(d:\txt1\terminal.txt)"};
  return paths;
}

// What a first-time user does next, with the places spelt as on this computer.
std::string noTerminalFileGuidance() {
  return "Para usar o sistema, crie o arquivo " + mapPath(R"(c:\txt1\terminal.txt)").string() +
         " com duas linhas: na primeira, o caminho do banco de dados; na segunda, o nome deste terminal (por "
         "exemplo 01-Caixa). Se o banco ainda não existir, o sistema oferece criá-lo ao ser aberto de novo.\n\n"
         "Para experimentar com dados de demonstração, abra o sistema com: lumenar --demo";
}

}  // namespace

void TFormlogin::FormActivate() {
  CoreState& st = session.state;
  vsenhausuario.clear();
  // The open session's mark carries the identifier it was made with.
  if (!st.sessionOpen) st.workstationId = workstationId();
  labelcadter.setEnabled(false);
  st.vmsgaberta = "n";
  btupgrad.setEnabled(true);
  // The terminal list is filled even when terminal.txt cannot be read.
  std::optional<TerminalFile> file;
  try {
    file = readTerminalFile(loginTerminalPaths());
  } catch (const TerminalFileError&) {
    fillTerminals(true);
    throw;
  }
  fillTerminals(true, file ? std::string_view(file->terminalName) : std::string_view());

  db::DataSet& empresa = dm().empresa;
  empresa.close();
  empresa.setSql("select * from empresa order by codigo");
  empresa.open();  // the company box moves it back to the company it shows
  if (vempresa.itemIndex() < 0 && !empresa.isEmpty()) {
    empresa.first();
    vempresa.setKeyValue(empresa.fieldByName("CODIGO").value());
  }
  ativalogo();

  if (!file) {
    application().dialogs().message("Arquivo terminal.txt não encontrado");
    if (!guided_) {
      guided_ = true;
      application().dialogs().message(noTerminalFileGuidance());
    }
    return;
  }
  // The connection stays as the data module made it; only the names are
  // read. The session's terminal is the one it logged into.
  st.vcaminhobd = file->databasePath;
  if (!st.sessionOpen) st.vterminal = utf8Substr(login::trimmed(vnterminallogin.text()), 0, 15);
  Label10.setCaption(st.vterminal);

  fillUsers();

  config.close();
  config.setSql("select * from configura");
  config.open();

  dtsistema.setDate(today());
  hrsistema.setTime(timeNow());

  Login.setLeft((width() - Login.width()) / 2);
  Suporte.setLeft((width() - Suporte.width()) / 2);
}

void TFormlogin::fillTerminals(bool preselect, std::string_view named) {
  db::Query& q = dm().motivo2;
  q.close();
  q.sql().clear();
  q.sql().add("select * from cancelamotivo where cancelamotivo.tipo=" + db::quote("Ter") +
              " order by cancelamotivo.nome");
  q.open();
  // Replacing the items empties the box, as replacing a list's contents did.
  vnterminallogin.items().clear();
  vnterminallogin.setText("");
  // Several windows on one computer are several workstations, each with
  // its terminal.txt: one that marks no terminal starts on its own.
  const std::string own = login::trimmed(std::string(named));
  int mine = -1, listed = -1;
  for (int i = 0; !q.eof(); q.next(), ++i) {
    const std::string name = q.fieldByName("NOME").asString();
    if (q.fieldByName("NREGPC").asString() == session.state.workstationId) mine = i;
    if (listed < 0 && !own.empty() && login::trimmed(name) == own) listed = i;
    vnterminallogin.items().add(name);
  }
  if (preselect && !vnterminallogin.items().empty())
    vnterminallogin.setItemIndex(mine >= 0 ? mine : listed >= 0 ? listed : 0);
}

void TFormlogin::fillUsers() {
  db::DataSet& colabora = dm().colabora;
  colabora.close();
  colabora.setSql("select *  from VENDEDOR order by nome");
  colabora.open();
  vnusuario.items().clear();
  vnusuario.setText("");
  // Read apart from the data module's staff list: windows that stay alive
  // after they close (the cash desk) keep controls bound to that list, and
  // walking it would move them, and they it, leaving users out of the box.
  db::Query staff(dm().IB_TVKTAB, "loginusers");
  staff.setSql("select cod, nome, o041 from vendedor order by nome");
  for (staff.open(); !staff.eof(); staff.next())
    if (security::isLoginUser(staff.fieldByName("O041").asString()))
      vnusuario.items().add(staff.fieldByName("COD").asString() + " - " + staff.fieldByName("NOME").asString());
  colabora.first();
}

}  // namespace lumenar::core
