/*
 * Builds the login window, ties its events to their handlers, and carries out closing, loss of the
 * connection, company pictures and support links. The pictures, the mail account and the support
 * message all read the row on which the data module's company dataset stands, so the company must
 * be chosen first. Closing the window and losing the connection both end the session the same way:
 * a visible menu is closed, then endSession runs.
 */
#include "core/login/formlogin.h"

#include <filesystem>

#include "core/data/conexao.h"
#include "core/data/terminal_mark.h"
#include "core/login/login_text.h"
#include "core/state.h"
#include "platform/base/paths.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::core {
namespace {

// RFC 6068: everything but unreserved characters percent-encoded, so a
// company name holding "&" or "?" stays inside the body.
std::string mailtoEncoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, because a byte above 127 held in a signed char would be negative and index outside
  // kHex.
  for (unsigned char c : text) {
    // The "@" is kept as well, so addresses stay readable in the link.
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~' || c == '@') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // High four bits first, then the low four: "&" is 0x26 and becomes "%26". A UTF-8 letter is
      // encoded byte by byte, so "é" becomes "%C3%A9".
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

TFormlogin::TFormlogin(Session& s)
    : Form(s.app, "TFormlogin"),
      session(s),
      config(s.conexao.IB_TVKTAB, "config"),
      candidate(s.conexao.IB_TVKTAB, "candidato") {
  // Both queries only get their text here; nothing is read from the database until they are
  // opened.
  config.setSql("select * from configura");
  candidate.setSql("select * from vendedor where cod=:vcod");
  layout();

  // These settings hold for both company accounts; useCompanyMailAccount later fills in only host,
  // user name and password.
  IdSMTP.settings().port = 587;
  IdSMTP.settings().auth = mail::AuthMethod::Login;
  IdSMTP.settings().useTls = mail::TlsMode::StartTlsWhenOffered;

  // Activation reads the database; its errors go to the error box like any handler's.
  OnActivate = [this] { application().guarded([this] { FormActivate(); }); };
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  OnClose = [this](forms::CloseAction& action) { FormClose(action); };
  btnok.OnClick = [this] { btnokClick(); };
  btncancela.OnClick = [this] { btncancelaClick(); };
  vnusuario.OnExit = [this] { vnusuarioExit(); };
  // Leaving the terminal box runs the same handler as leaving the user box.
  vnterminallogin.OnExit = [this] { vnusuarioExit(); };
  labelcadter.OnClick = [this] { labelcadterClick(); };
  vempresa.OnClick = [this] { vempresaClick(); };
  vempresa.OnExit = [this] { vempresaExit(); };
  vsenhausuario.OnChange = [this] { vsenhausuarioChange(); };
  btupgrad.OnClick = [this] { btupgradClick(); };
  vsite.OnClick = [this] { vsiteClick(); };
  vemail.OnClick = [this] { vemailClick(); };
}

void TFormlogin::layout() {
  setCaption("Lumenar");
  setBounds(0, 0, 800, 560);
  setPosition(forms::FormPosition::ScreenCenter);

  Login.setCaption("Login de acesso ao sistema");
  // The caption sits at the top: in the middle it would run over the date.
  Login.setVerticalAlignment(forms::VerticalAlignment::Top);
  Login.setBounds(190, 90, 420, 318);
  labelcadter.setCaption("Terminal");
  labelcadter.setBounds(16, 38, 70, 16);
  labelcadter.setFontColor(forms::clNavy);
  vnterminallogin.setBounds(96, 34, 170, 21);
  vnterminallogin.setTabOrder(0);
  Label10.setBounds(276, 38, 130, 16);
  Label10.setFontBold(true);
  Label1.setCaption("Usuário");
  Label1.setBounds(16, 70, 70, 16);
  vnusuario.setBounds(96, 66, 300, 21);
  vnusuario.setTabOrder(1);
  Label2.setCaption("Senha");
  Label2.setBounds(16, 102, 70, 16);
  vsenhausuario.setBounds(96, 98, 120, 21);
  vsenhausuario.setPasswordChar(U'*');
  // A password can be at most six characters long, since the box takes no more.
  vsenhausuario.setMaxLength(6);
  vsenhausuario.setTabOrder(2);
  Label3.setCaption("Empresa");
  Label3.setBounds(16, 134, 70, 16);
  vempresa.setBounds(96, 130, 300, 21);
  // The list shows company names while the box's key is the company code; FormActivate sets that
  // key to the first company when none is chosen.
  vempresa.setListSource(&session.conexao.ds_empresa);
  vempresa.setKeyField("CODIGO");
  vempresa.setListField("NOME");
  vempresa.setTabOrder(3);
  imageemp.setBounds(16, 166, 160, 100);
  imageemp.setStretch(true);
  imageemp.setProportional(true);
  imageemp.setCenter(true);
  dtsistema.setBounds(196, 170, 100, 21);
  dtsistema.setPickerKind(forms::PickerKind::Date);
  dtsistema.setTabStop(false);
  hrsistema.setBounds(306, 170, 90, 21);
  hrsistema.setPickerKind(forms::PickerKind::Time);
  hrsistema.setTabStop(false);
  btnok.setCaption("OK");
  btnok.setBounds(196, 274, 64, 27);
  btnok.setDefault(true);
  btnok.setTabOrder(4);
  btncancela.setCaption("Sair");
  btncancela.setBounds(264, 274, 64, 27);
  btncancela.setTabOrder(5);
  btupgrad.setCaption("Upgrade");
  btupgrad.setBounds(332, 274, 64, 27);
  btupgrad.setHint("Atualiza o sistema, usar somente qdo solicitado");
  btupgrad.setTabOrder(6);

  Suporte.setBounds(190, 418, 420, 76);
  Label4.setCaption("Suporte ao usuário");
  Label4.setBounds(16, 8, 200, 16);
  Label4.setFontBold(true);
  vsite.setCaption(kSupportSite);
  vsite.setBounds(16, 30, 250, 16);
  vsite.setFontColor(forms::clBlue);
  vemail.setCaption(kSupportEmail);
  vemail.setBounds(16, 50, 250, 16);
  vemail.setFontColor(forms::clBlue);
}

Tconexao& TFormlogin::dm() { return session.conexao; }

void TFormlogin::btncancelaClick() { close(); }

void TFormlogin::FormCloseQuery(bool& canClose) {
  const CoreState& st = session.state;
  // Without an open session, or while the application is already shutting down, there is nothing
  // to ask and canClose keeps the value it came with.
  if (!st.sessionOpen || application().shuttingDown()) return;
  canClose = application().dialogs().confirm("O terminal " + login::trimmed(st.vterminal) +
                                             " está em uso nesta sessão. Fechar o sistema e liberar o terminal?");
}

// The program ends with this window: the session ends as the menu's "Sair" ends it.
void TFormlogin::FormClose(forms::CloseAction&) {
  // The menu goes first, while the session it belongs to is still open.
  if (forms::Form* menu = application().findForm("Tmenu1"); menu && menu->visible()) menu->close();
  endSession(dm());
}

void TFormlogin::sessionLost() {
  // Cancelling the modal windows lets their show calls return, which the posted step below waits
  // for.
  for (forms::Form* f : application().forms())
    if (f->modal()) f->setModalResult(forms::ModalResult::Cancel);
  // Once the modal shows have returned: nothing may still run on the old connection.
  application().post([this] {
    // Dropped before the menu closes and the session ends, so that whatever database work those
    // steps do opens a new connection instead of using the lost one.
    dm().TVKTAB.close();
    if (forms::Form* menu = application().findForm("Tmenu1"); menu && menu->visible()) menu->close();
    endSession(dm());
    vsenhausuario.clear();
  });
}

void TFormlogin::vempresaClick() { ativalogo(); }

void TFormlogin::vempresaExit() { ativalogo(); }

// Finds the chosen company's pictures by its code, so company 3 has logo3.jpg and BarCod3.jpg, and
// records their paths in the shared state. Runs on activation and whenever the company box is
// clicked or left, which keeps the state in step with the box.
void TFormlogin::ativalogo() {
  namespace fs = std::filesystem;
  CoreState& st = session.state;
  const std::string code = dm().empresa.fieldByName("CODIGO").asString();
  const std::string logo = R"(c:\txt1\logo)" + code + ".jpg";
  const std::string barcod = R"(c:\txt1\BarCod)" + code + ".jpg";
  // The state keeps the path as written here, not the mapped one, so whoever opens the file must
  // pass it through mapPath, as the image load below does.
  st.vlogo = fs::exists(mapPath(logo)) ? logo : std::string();
  // Unlike vlogo this is never empty: without a bar code picture it names the logo's path, whether
  // or not that file exists.
  st.vbarcod = fs::exists(mapPath(barcod)) ? barcod : logo;
  // Said once per company in a run, naming the real folder: a new shop has
  // no logo yet and need not hear it at every login and logout.
  if (st.vlogo.empty()) {
    // insert reports true only for a code not yet in the set, so the second activation with the
    // same company stays quiet.
    if (logoWarned_.insert(code).second)
      application().dialogs().message("Verifique a logomarca da empresa nas pastas " +
                                      mapPath(R"(c:\txt1)").string() + " (logo" + code + ".jpg)");
  } else
    imageemp.loadFromFile(mapPath(st.vlogo).string());
}

void TFormlogin::vsenhausuarioChange() {
  // The upgrade asks for the administrator's password itself, so typing here
  // only makes the button available, whatever is typed.
  btupgrad.setEnabled(true);
}

// The label's text is also the address opened, so changing the caption changes where the click
// leads.
void TFormlogin::vsiteClick() { application().dialogs().openDocument("https://" + vsite.caption()); }

void TFormlogin::vemailClick() {
  db::DataSet& empresa = dm().empresa;
  // Every value taken from the database is encoded separately, leaving "?", "&" and "=" between
  // the parts as separators.
  application().dialogs().openDocument(
      "mailto:" + std::string(kSupportEmail) +
      "?cc=" + mailtoEncoded(login::trimmed(empresa.fieldByName("EMAIL").asString())) +
      "&subject=" + mailtoEncoded("Assunto do email") +
      "&body=" + mailtoEncoded(empresa.fieldByName("NOME").asString() + " Terminal " + session.state.workstationId));
}

// Overwrites the shared client's account, so call it before each sending; a previous sender may
// have left the other account or another company's in place.
void TFormlogin::useCompanyMailAccount(MailAccount account) {
  db::DataSet& empresa = dm().empresa;
  const bool first = account == MailAccount::First;
  mail::SmtpSettings& smtp = IdSMTP.settings();
  smtp.host = login::trimmed(empresa.fieldByName(first ? "SMTP" : "SMTP2").asString());
  smtp.userName = login::trimmed(empresa.fieldByName(first ? "EMAIL" : "EMAIL2").asString());
  // Taken exactly as stored, because a space may belong to a password; host and user name are
  // trimmed.
  smtp.password = empresa.fieldByName(first ? "SENHAEMAIL" : "SENHA2").asString();
}

void TFormlogin::showMenu() {
  // The session's own callback wins when one is set; otherwise an existing menu form is shown, and
  // with neither nothing happens.
  if (session.showMenu)
    session.showMenu();
  else if (forms::Form* menu = application().findForm("Tmenu1"))
    menu->show();
}

}  // namespace lumenar::core
