#pragma once
// The login window, the program's main window: closing it ends the run. A
// member of staff picks a terminal, his user, types his password and picks a
// company; on success the terminal's row is marked with this workstation's
// identifier and the main menu is shown beside it, not modally.
//
// It keeps the login state other windows read: CoreState (vterminal,
// vcaminhobd, vregempresa, vlogo, vbarcod, vmsgaberta, workstationId and the
// authenticated user), the switches query `config`, and the shared e-mail
// components IdSMTP and IdMessage.
//
// Who is logged in. The user box names a candidate only. The session user
// (Tfrmfuncoes::fusuario, CoreState::authenticatedUserCode) and its terminal
// (CoreState::vterminal, sessionOpen) change only at OK's last step, when the
// candidate's password matched its stored hash, his kind (O041) is a user
// and every check passed; leaving or retyping the boxes afterwards changes
// nothing, and activation never touches vterminal while a session is open.
// An OK that passes while a session is open ends that session first. The
// terminal editor and "Upgrade" ask for the candidate's password, under the
// same rule, and need his flag O025 ("Acesso ao controle de usuários e
// cadastro") to be "S". The password box is emptied by every OK and every
// activation, so no password stays behind.
//
// Terminal row (CANCELAMOTIVO of type Ter): free while NREGPC is empty, in use
// while it holds a workstation identifier (terminal_mark.h). OK's last step is
// the only write the login makes to it, by exact name; every refusal before
// leaves it as it was. The check and the write are separate statements: two
// workstations logging in on one terminal at the same moment both succeed,
// the later wins. Closing this window ends the program: with a session open
// it asks first, then frees the terminal as the menu's "Sair" does.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/session.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/forms/button.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/image.h"
#include "platform/forms/label.h"
#include "platform/mail/message.h"
#include "platform/mail/smtp_client.h"

namespace lumenar::core {

class Tconexao;

class TFormlogin : public forms::Form {
 public:
  explicit TFormlogin(Session& session);

  Session& session;

  // "select * from configura": the one row of system switches.
  db::Query config;
  db::DataSource qconfig{"qconfig", &config};

  forms::Panel Login{*this, "Login"};
  forms::Label labelcadter{Login, "labelcadter"};
  forms::ComboBox vnterminallogin{Login, "vnterminallogin"};
  forms::Label Label10{Login, "Label10"};
  forms::Label Label1{Login, "Label1"};
  forms::ComboBox vnusuario{Login, "vnusuario"};
  forms::Label Label2{Login, "Label2"};
  forms::Edit vsenhausuario{Login, "vsenhausuario"};
  forms::Label Label3{Login, "Label3"};
  forms::DBLookupComboBox vempresa{Login, "vempresa"};
  forms::Image imageemp{Login, "imageemp"};
  forms::DateTimePicker dtsistema{Login, "dtsistema"};
  forms::DateTimePicker hrsistema{Login, "hrsistema"};
  forms::Button btnok{Login, "btnok"};
  forms::Button btncancela{Login, "btncancela"};
  forms::Button btupgrad{Login, "btupgrad"};

  forms::Panel Suporte{*this, "Suporte"};
  forms::Label Label4{Suporte, "Label4"};
  forms::Label vsite{Suporte, "vsite"};
  forms::Label vemail{Suporte, "vemail"};

  // The shared e-mail components. Each sender fills them before use
  // (useCompanyMailAccount, then the message's sender, recipients, subject,
  // body and parts), sends, and reports a failed connection with "Nao conecta".
  mail::SmtpClient IdSMTP;
  mail::Message IdMessage;

  enum class MailAccount { First, Second };
  // IdSMTP's host, user name and password from the current company's first
  // account (SMTP, EMAIL, SENHAEMAIL) or second (SMTP2, EMAIL2, SENHA2).
  void useCompanyMailAccount(MailAccount account);

  void FormActivate();
  void FormCloseQuery(bool& canClose);
  void FormClose(forms::CloseAction& action);
  void btnokClick();
  void btncancelaClick();
  void vnusuarioExit();
  void labelcadterClick();
  void vempresaClick();
  void vempresaExit();
  void ativalogo();
  void vsenhausuarioChange();
  void btupgradClick();
  void vsiteClick();
  void vemailClick();

  // After the error box of a lost database connection: the windows over the
  // menu and the menu close, the connection is dropped (the next database
  // access opens a new one) and the login asks for the password again.
  void sessionLost();

  static constexpr const char* kSupportSite = "www.lumenar.example";
  static constexpr const char* kSupportEmail = "suporte@lumenar.example";

 private:
  void layout();
  Tconexao& dm();
  // Terminal names in name order; with preselect, the last row this
  // workstation marks is chosen, else the one named in terminal.txt when it
  // is listed, else the first.
  void fillTerminals(bool preselect, std::string_view named = {});
  void fillUsers();
  // The candidate's code: the number before the first "-" of the user box;
  // nullopt for free text.
  std::optional<std::int64_t> candidateCode() const;
  // Opens `candidate` on that user's row (empty when there is none).
  void openCandidate(std::int64_t code);
  // The candidate proves who he is with his password and holds O025 = "S".
  bool verifiedAdministrator();
  void showTerminalEditor();
  void showMenu();

  db::Query candidate;
  bool guided_ = false;  // what to do without terminal.txt was said once
  std::set<std::string> logoWarned_;  // companies whose missing logo was said
};

}  // namespace lumenar::core
