/*
 * Sends mail from the client window's page "Email": to the selected client, to the clients of the
 * list, or the stored NF-e files of one day's notes to their clients. The three senders check the
 * port, have prepare() gather account, subject and text once per run, and let Outgoing::message()
 * build the mail for a recipient. The first two attach what the lines of mmanexos name, which
 * localizar() and anexar() fill; enviarXml() finds its files by access key. The runs over many
 * clients gather their problems and write them to an error list.
 */
#include "registrations/clients/cliente_email.h"

#include <charconv>
#include <filesystem>

#include "core/data/conexao.h"
#include "core/invoice_recipient.h"
#include "core/login/formlogin.h"
#include "core/login/login_text.h"
#include "core/routines/text_routines.h"
#include "finance/receivables/receipt_mail.h"
#include "nfe_model/access_key.h"
#include "nfe_model/enums.h"
#include "platform/base/codepage.h"
#include "platform/base/file_write.h"
#include "platform/base/paths.h"
#include "platform/db/dataset.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/mail/mail_error.h"
#include "platform/mail/message.h"
#include "platform/mail/smtp_client.h"
#include "registrations/clients/cliente_layout.h"
#include "registrations/clients/formcliente.h"

namespace lumenar::registrations {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNoFiles = "NÃO EXISTE XML e PDF DA NFe";
constexpr const char* kSent = "Email enviado";


// Pads on the left and never cuts: zeros(123, 6) is 000123, while a number of seven digits passes
// through whole. Meant for numbers from 0 up, since a minus sign would end up behind the zeros.
std::string zeros(std::int64_t n, int width) {
  std::string s = std::to_string(n);
  return s.size() < static_cast<std::size_t>(width) ? std::string(width - s.size(), '0') + s : s;
}

// Works on a query that has the three columns, the client list as well as the notes joined to
// their clients. Trimming turns a blank column into an empty string, which the tests with empty()
// rely on.
ClientAddresses addressesOf(db::Query& q) {
  return {core::login::trimmed(q.fieldByName("EMAIL").asString()), core::login::trimmed(q.fieldByName("EMAIL2").asString()),
          core::login::trimmed(q.fieldByName("EMAIL3").asString())};
}

// The bank slips of a note, as the fiscal program names them.
std::vector<fs::path> slipFiles(const fs::path& folder, std::int64_t nota) {
  std::vector<fs::path> out;
  // The nine numbers are tried one by one, so a gap does not end the search. Note 4512 with its
  // second slip is looked for as bol004512-2.pdf.
  for (int i = 1; i <= 9; ++i) {
    const fs::path slip = folder / ("bol" + zeros(nota, 6) + "-" + std::to_string(i) + ".pdf");
    if (fs::exists(slip)) out.push_back(slip);
  }
  return out;
}

// A run's problem lines: WIN1252, CR LF, the file replaced whole.
// The list of what went wrong; the mails went out whatever becomes of it, so
// a list that cannot be written is said, never thrown.
void writeErrors(forms::Dialogs& dialogs, const fs::path& file, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& l : lines) bytes += utf8ToWin1252(l) + "\r\n";
  // The returned text is empty on success. The runs call this with an empty list too, so a run
  // without problems does not leave the previous run's lines standing.
  if (const std::string failure = writeListFile(file, bytes); !failure.empty()) dialogs.message(failure);
}

}  // namespace

// Falls back to the contact address when the preferred one is empty. The result can still be empty
// although the client has an address: with Preference::Financial and just email3 filled, both
// tries find nothing. Callers have to test for that.
std::string preferredRecipient(const ClientAddresses& a, Preference p) {
  const std::string& preferred = p == Preference::Xml ? a.email3 : p == Preference::Contact ? a.email : a.email2;
  return preferred.empty() ? a.email : preferred;
}

// The three addresses are checked as one joined text, so a slash, backslash, colon or semicolon in
// one of them refuses the client, even when the mail would go to another. Two addresses parted by
// a semicolon in one column are refused this way.
bool validAddresses(const ClientAddresses& a) {
  const std::string joined = a.email + a.email2 + a.email3;
  return !joined.empty() && joined.find_first_of("/\\:;") == std::string::npos && joined.find('@') != std::string::npos;
}

// Rebuilds the 44-digit NF-e key from the note: state 2, year and month 4, CNPJ 14, model 55,
// series 3, number 9, emission type 1 and a code of 8, which makes 43, plus the check digit. The
// code repeats the note's number. The lengths hold if the state code has two digits and the CNPJ
// fourteen; an empty state code gives a key that is too short.
std::string noteAccessKey(std::string_view ufCode, Date emissao, std::string_view cnpj, std::string_view serie,
                          std::int64_t nota) {
  const std::string date = toIso(emissao);  // yyyy-mm-dd
  // Cut to three characters, trimmed, then filled with zeros: a series stored as "1" becomes 001.
  std::string series = core::login::trimmed(serie.substr(0, std::min<std::size_t>(3, serie.size())));
  if (series.size() < 3) series = std::string(3 - series.size(), '0') + series;
  const std::string base = std::string(ufCode) + date.substr(2, 2) + date.substr(5, 2) + core::DigitsOnly(cnpj) + "55" +
                           series + zeros(nota, 9) + "1" + zeros(nota, 8);
  return base + nfe::CalcularDigitoModulo11(base, 9, false);
}

// Recomputes the last digit from the 43 before it, with the same arguments as noteAccessKey; the
// two calls have to stay alike. The length is tested first, so the cuts at 43 are within the text
// and a blank key is simply refused.
bool validAccessKey(std::string_view key) {
  if (key.size() != 44 || key.find_first_not_of("0123456789") != std::string_view::npos) return false;
  return nfe::CalcularDigitoModulo11(key.substr(0, 43), 9, false) == key.substr(43);
}

// One message as every sender assembles it.
struct ClienteEmail::Outgoing {
  finance::CompanyMail company;
  mail::SmtpSettings settings;
  bool copy = false;
  std::string subject, text;

  mail::Message message(const std::string& recipient, const std::vector<fs::path>& files) const {
    mail::Message m;
    m.from = {company.email, company.nome};
    m.sender = {company.email, company.nome};
    m.to.push_back({recipient, {}});
    // The copy goes to the company's own address as a blind copy, so the client does not see it.
    // In a run over the list this makes one copy for each client mailed.
    if (copy && !company.email.empty()) m.bcc.push_back({company.email, {}});
    m.subject = subject;
    m.textBody = text + "\r\n\r\n" + company.nome + "\r\n" + company.fone + "\r\n" + company.email;
    for (const fs::path& f : files) m.attachments.push_back(mail::Attachment::fromFile(f));
    return m;
  }
};

// The controls are created on the form's page tsemail but belong to this object, and their
// handlers hold its address. It therefore has to stay in place for as long as the page can call
// them.
ClienteEmail::ClienteEmail(TFormcliente& f)
    : form(f),
      qempresas(f.session.conexao.IB_TVKTAB, "qempresas"),
      qnotas(f.session.conexao.IB_TVKTAB, "qnotas"),
      nfcli(f.session.conexao.IB_TVKTAB, "nfcli"),
      lassunto(f.tsemail, "lassunto"),
      lporta(f.tsemail, "lporta"),
      lvdtemissao(f.tsemail, "lvdtemissao"),
      lnfempresa(f.tsemail, "lnfempresa"),
      lpastaxml(f.tsemail, "lpastaxml"),
      lenvio(f.tsemail, "lenvio"),
      vinfo(f.tsemail, "vinfo"),
      prog1(f.tsemail, "prog1"),
      MmMensagem(f.tsemail, "MmMensagem"),
      mmanexos(f.tsemail, "mmanexos"),
      edtassunto(f.tsemail, "edtassunto"),
      porta(f.tsemail, "porta"),
      pastaxml(f.tsemail, "pastaxml"),
      envio(f.tsemail, "envio"),
      autentica(f.tsemail, "autentica"),
      ccopia(f.tsemail, "ccopia"),
      vdtemissao(f.tsemail, "vdtemissao"),
      nfempresa(f.tsemail, "nfempresa"),
      dadosnfe(f.tsemail, "dadosnfe"),
      btemailreg(f.tsemail, "btemailreg"),
      btemaillista(f.tsemail, "btemaillista"),
      btenviarxml(f.tsemail, "btenviarxml"),
      btlocalizar(f.tsemail, "btlocalizar"),
      btanexar(f.tsemail, "btanexar"),
      btpasta(f.tsemail, "btpasta") {
  f.tsemail.setCaption("Email");
  qempresas.setSql("select codigo, nome from empresa order by nome");
  using layout::labelled;
  labelled(lassunto, edtassunto, 8, 4, 420, "Assunto");
  MmMensagem.setBounds(8, 44, 420, 170);
  MmMensagem.setHint("Duplo clique apaga a mensagem");
  labelled(lenvio, envio, 440, 4, 170, "Preferência do envio");
  envio.setStyle(forms::ComboStyle::DropDownList);
  // preferenceOf() compares with these exact texts, so a rewording has to be made in both places.
  // Index 0 makes the XML address the starting preference.
  envio.items().assign({"Email para XML", "Email de Contato", "Email Financeiro"});
  envio.setItemIndex(0);
  labelled(lporta, porta, 620, 4, 60, "Porta");
  porta.setText("587");
  porta.setMaxLength(5);
  autentica.setCaption("Autenticar");
  autentica.setBounds(690, 2, 100, 17);
  autentica.setChecked(true);
  ccopia.setCaption("Com cópia");
  ccopia.setBounds(690, 21, 100, 17);
  labelled(lvdtemissao, vdtemissao, 440, 46, 100, "Dta. de Emissão N.Fe.");
  labelled(lnfempresa, nfempresa, 552, 46, 256, "Empresa");
  nfempresa.setListSource(&dqempresas);
  nfempresa.setKeyField("CODIGO");
  nfempresa.setListField("NOME");
  labelled(lpastaxml, pastaxml, 440, 88, 330, "Pasta reservada para arquivos");
  pastaxml.setReadOnly(true);
  btpasta.setCaption("...");
  btpasta.setHint("Pasta dos arquivos XML da empresa");
  btpasta.setBounds(774, 102, 26, 22);
  dadosnfe.setBounds(440, 130, 360, 84);
  dadosnfe.setHint("Duplo clique limpa os anexos");
  mmanexos.setBounds(8, 220, 560, 70);
  mmanexos.setReadOnly(true);
  mmanexos.setHint("Duplo clique limpa os anexos");
  vinfo.setBounds(580, 222, 220, 16);
  vinfo.setFontColor(forms::clRed);
  prog1.setBounds(580, 244, 220, 16);
  const std::tuple<forms::Button*, const char*, const char*> buttons[] = {
      {&btemailreg, "Email Reg.", "Envia email para o cliente Selecionado"},
      {&btemaillista, "Email lista", "Envia Email para todos os clientes listados na consulta"},
      {&btenviarxml, "Enviar XML", "Envia os arquivos XML consta na pasta selecionada"},
      {&btlocalizar, "Localizar", "Localiza o XML do cliente selecionado"},
      {&btanexar, "Anexar", "Exibe pasta dos arquivos para seleção do arquivo XML"}};
  int left = 8;
  for (const auto& [button, caption, hint] : buttons) {
    button->setCaption(caption);
    button->setHint(hint);
    button->setBounds(left, 300, 96, 30);
    left += 102;
  }

  MmMensagem.OnDblClick = [this] {
    if (form.session.app.dialogs().confirm("Apagar o conteúdo?")) MmMensagem.clear();
  };
  mmanexos.OnDblClick = [this] { mmanexos.clear(); };
  // Clears the attachments in mmanexos, not the notes shown in dadosnfe itself.
  dadosnfe.OnDblClick = [this] { mmanexos.clear(); };
  btemailreg.OnClick = [this] { emailReg(); };
  btemaillista.OnClick = [this] { emailLista(); };
  btenviarxml.OnClick = [this] { enviarXml(); };
  btlocalizar.OnClick = [this] { localizar(); };
  btanexar.OnClick = [this] { anexar(); };
  btpasta.OnClick = [this] { proposeFolder(); };
  nfempresa.OnClick = [this] { proposeFolder(); };
  // The form keeps this callback outside the object, so it must not be called once the object is
  // gone.
  f.later.email = [this] { show(); };
}

int ClienteEmail::company() const {
  const db::Value& key = nfempresa.keyValue();
  return db::isNull(key) ? 1 : static_cast<int>(db::toInt64(key));
}

void ClienteEmail::proposeFolder() { pastaxml.setText(storedXmlFolder(company()).string()); }

// The companies are read afresh before the key is set, and the folder is proposed last because
// proposeFolder() takes the company from that key.
void ClienteEmail::show() {
  qempresas.close();
  qempresas.open();
  nfempresa.setKeyValue(std::int64_t{1});
  vinfo.setCaption("");
  dadosnfe.items().clear();
  mmanexos.clear();
  proposeFolder();
}

// Accepts a whole number from 1 to 65535 with nothing behind it. "587x" is refused because parsing
// stops before the end of the text, "99999" by the range, and a number too big for int by the
// error code. The user has already been told when nullopt comes back, so callers just return.
std::optional<int> ClienteEmail::port() {
  const std::string text = core::login::trimmed(porta.text());
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 1 || value > 65535) {
    form.session.app.dialogs().message("Porta inválida: " + porta.text());
    return std::nullopt;
  }
  return value;
}

// The company's account and the page's message; the login only when asked.
ClienteEmail::Outgoing ClienteEmail::prepare(int p, bool authenticate) {
  Outgoing out;
  out.company = finance::readCompanyMail(form.session.conexao.IB_TVKTAB, company());
  // Starts from the login window's SMTP settings when that window exists, otherwise from default
  // ones, and has the company's account applied to them. The page's port is set afterwards so that
  // it wins over both.
  out.settings =
      out.company.smtp(form.session.Formlogin ? form.session.Formlogin->IdSMTP.settings() : mail::SmtpSettings{});
  out.settings.port = p;
  if (!authenticate) {
    out.settings.userName.clear();
    out.settings.password.clear();
  }
  out.copy = ccopia.checked();
  out.subject = edtassunto.text();
  out.text = MmMensagem.text();
  return out;
}

// Takes the lines as they are, skipping blank ones; whether the files exist is tested by
// attachmentsPresent(), which the senders call first.
std::vector<fs::path> ClienteEmail::attachments() const {
  std::vector<fs::path> files;
  for (const std::string& line : mmanexos.lines())
    if (!core::login::trimmed(line).empty()) files.emplace_back(core::login::trimmed(line));
  return files;
}

// Stops at the first missing file and names it. An empty list passes, so a mail may go out without
// attachments.
bool ClienteEmail::attachmentsPresent() {
  for (const std::string& line : mmanexos.lines()) {
    if (core::login::trimmed(line).empty() || fs::exists(core::login::trimmed(line))) continue;
    form.session.app.dialogs().message("Anexo não encontrado: " + core::login::trimmed(line));
    return false;
  }
  return true;
}

namespace {

Preference preferenceOf(const std::string& text) {
  if (text == "Email de Contato") return Preference::Contact;
  if (text == "Email Financeiro") return Preference::Financial;
  return Preference::Xml;
}

}  // namespace

// Mails the client on the list's current row. The checks run from the page to the client, port and
// attachments first, and each failure ends the call with its own message before a connection is
// made.
void ClienteEmail::emailReg() {
  forms::Dialogs& dialogs = form.session.app.dialogs();
  db::Query& list = form.cliente;
  if (!list.active() || list.isEmpty()) return;
  const std::optional<int> p = port();
  if (!p || !attachmentsPresent()) return;
  const ClientAddresses a = addressesOf(list);
  const std::string name = list.fieldByName("NOME").asString();
  const std::string to = preferredRecipient(a, preferenceOf(envio.text()));
  if (to.empty()) return dialogs.message("Cliente sem email " + name);
  if (!validAddresses(a)) return dialogs.message("Email inválido para o cliente " + name);
  Outgoing out = prepare(*p, autentica.checked());
  out.text = core::login::trimmed(out.text);
  const std::vector<fs::path> files = attachments();
  try {
    mail::SmtpClient(out.settings).send(out.message(to, files));
  } catch (const mail::MailError& e) {
    return dialogs.message(e.isConnectionFailure() ? std::string(finance::kCannotConnect) + ": " + e.what() : e.what());
  }
  dialogs.message(kSent);
}

// One Outgoing and one set of attachments serve the whole run, so account, subject and text are
// read once; what differs between the mails is the recipient.
void ClienteEmail::emailLista() {
  forms::Dialogs& dialogs = form.session.app.dialogs();
  db::Query& list = form.cliente;
  if (!list.active()) return;
  const std::optional<int> p = port();
  if (!p || !attachmentsPresent()) return;
  const Outgoing out = prepare(*p, autentica.checked());
  const std::vector<fs::path> files = attachments();

  const fs::path errors = mapPath("c:\\txt1\\erros1.txt");
  std::vector<std::string> problems;
  int sent = 0, unsent = 0;
  // The run moves through the same query the window's grid shows, so the row is noted here and set
  // again after the loop. Otherwise the user would be left at the end of the list.
  const int row = list.recNo();
  const int total = list.recordCount();
  int done = 0;
  std::string stopped;
  for (list.first(); !list.eof(); list.next()) {
    // Once the run has stopped, the loop goes on just to count. If the third of ten clients meets
    // a refused login, unsent ends at 7 and that third client is among the problems.
    if (!stopped.empty()) {
      ++unsent;
      continue;
    }
    prog1.setCaption(std::to_string(++done) + " / " + std::to_string(total));
    const ClientAddresses a = addressesOf(list);
    const std::string who = zeros(list.fieldByName("CODIGO").asInt64(), 7) + " " + list.fieldByName("NOME").asString();
    const std::string to = preferredRecipient(a, preferenceOf(envio.text()));
    if (to.empty()) {
      problems.push_back("Cliente sem email " + who);
      continue;
    }
    if (!validAddresses(a)) {
      problems.push_back("Email inválido para o cliente " + who);
      continue;
    }
    try {
      mail::SmtpClient(out.settings).send(out.message(to, files));
      ++sent;
    } catch (const mail::MailError& e) {
      problems.push_back(std::string(e.isConnectionFailure() ? "Nao conecta " : "Cliente err email ") + who);
      // A refused login refuses every message after it, and a server that
      // cannot be reached or stopped answering would hold the window as
      // long for each client left: the run stops, counting who was not tried.
      if (e.isAuthenticationFailure() || e.isConnectionFailure() || e.isTimeOut()) stopped = e.what();
    }
  }
  list.setRecNo(row);
  prog1.setCaption("");
  // Taken before the line about the interruption is added, so the closing message counts clients
  // with problems and not that line.
  const std::size_t failed = problems.size();
  const std::string interrupted = "Envio interrompido: " + std::to_string(unsent) + " clientes da lista não foram tentados";
  if (!stopped.empty()) problems.push_back(interrupted);
  writeErrors(dialogs, errors, problems);
  if (!stopped.empty()) dialogs.message(stopped + "\n" + interrupted + ".");
  if (problems.empty())
    dialogs.message(kSent);
  else
    dialogs.message(std::to_string(sent) + " emails enviados, " + std::to_string(failed) +
                    " com problemas: veja " + errors.string());
}

// Sends one mail per note of the chosen day and company, leaving out those marked S or X in
// CANCELADA. The joins are inner, so a note without a matching client, seller, payment term or
// carrier is not part of the run. Nothing is written back to a note after sending: running the
// same day again mails its notes again.
void ClienteEmail::enviarXml() {
  forms::Dialogs& dialogs = form.session.app.dialogs();
  const int empresa = company();
  db::Transaction& tr = form.session.conexao.IB_TVKTAB;
  const std::string companyState =
      core::login::trimmed(db::toText(db::selectValue(tr, "select estado from empresa where codigo=:c", {{"c", empresa}})));
  const std::string ufCode = nfe::GetCodigoUF(companyState);
  qnotas.close();
  // A return to a supplier holds the supplier's code in NOTAS.CLIENTE: its
  // XML never goes to the client of that code.
  qnotas.setSql(
      "select notas.*,notas.logra trib,notas.valornota vltrib,clientes.*,vendedor.nome nvende,empresa.nome "
      "nempre,condpagto.*,transportadora.nome ntransp,transportadora.*  from clientes, notas,vendedor,condpagto,"
      "empresa,transportadora where notas.cliente=clientes.codigo and notas.vendedor=vendedor.cod and "
      "notas.empresa=empresa.codigo and notas.nfop=condpagto.codigo and notas.transporte=transportadora.codigo and "
      "notas.emissao=:vemi and notas.empresa=:vemp and (notas.cancelada is null or notas.cancelada=' ' or "
      "notas.cancelada='' or (notas.cancelada<>'S' and notas.cancelada<>'X')) and " +
      core::invoiceToClient("notas") + " order by notas.nota");
  qnotas.paramByName("vemi").setValue(vdtemissao.date());
  qnotas.paramByName("vemp").setValue(std::int64_t{empresa});
  qnotas.open();

  const std::optional<int> p = port();
  if (!p) return;
  // The login is used here whatever the box "Autenticar" says.
  const Outgoing out = prepare(*p, true);
  const std::string cnpj = db::toText(db::selectValue(tr, "select cnpj from empresa where codigo=:c", {{"c", empresa}}));

  const fs::path folder = storedXmlFolder(empresa);
  // Follows the company chosen on the page: company 2 writes to the folder txt2.
  const fs::path errors = mapPath("c:\\txt" + std::to_string(empresa) + "\\erros1.txt");
  std::vector<std::string> problems;
  const int total = qnotas.recordCount();
  int done = 0;
  for (qnotas.first(); !qnotas.eof(); qnotas.next()) {
    prog1.setCaption(std::to_string(++done) + " / " + std::to_string(total));
    const std::int64_t nota = qnotas.fieldByName("NOTA").asInt64();
    const std::string stored = core::login::trimmed(qnotas.fieldByName("CHAVE").asString());
    // The stored key is used when its length and check digit hold. Otherwise, for instance when
    // CHAVE is blank, the key is rebuilt from the note's own data, and the file is found if it was
    // saved under that same key.
    const std::string key = validAccessKey(stored) ? stored
                                                   : noteAccessKey(ufCode, qnotas.fieldByName("EMISSAO").asDate(), cnpj,
                                                                   qnotas.fieldByName("SERIE").asString(), nota);
    const fs::path xml = folder / (key + "-nfe.xml");
    const ClientAddresses a = addressesOf(qnotas);
    const std::string name = qnotas.fieldByName("NOME").asString();
    if (!fs::exists(xml)) {
      problems.push_back("arquivo XML não existe para a nota " + std::to_string(nota));
      continue;
    }
    // Catches the client without a single address. One who has an address, but neither the
    // preferred nor the contact one, passes here and is reported further down as invalid, because
    // preferredRecipient() then returns an empty text.
    if (a.email.empty() && a.email2.empty() && a.email3.empty()) {
      problems.push_back("Cliente sem email " + name);
      continue;
    }
    if (ufCode.empty()) {
      problems.push_back("Falta código do estado " + qnotas.fieldByName("ESTADO").asString());
      continue;
    }
    const std::string to = preferredRecipient(a, preferenceOf(envio.text()));
    if (!validAddresses(a) || to.empty()) {
      problems.push_back(" Email inválido para o cliente " + name);
      continue;
    }
    std::vector<fs::path> files{xml};
    // The XML is required, as tested above; the PDF and the bank slips go along if they are in the
    // folder, and their absence is not reported.
    if (const fs::path danfe = folder / (key + "-nfe.pdf"); fs::exists(danfe)) files.push_back(danfe);
    for (const fs::path& slip : slipFiles(folder, nota)) files.push_back(slip);
    try {
      mail::SmtpClient(out.settings).send(out.message(to, files));
    } catch (const mail::MailError& e) {
      // The run ends here, with what it met so far in the error file.
      writeErrors(dialogs, errors, problems);
      prog1.setCaption("");
      dialogs.message(e.what());
      return;
    }
  }
  writeErrors(dialogs, errors, problems);
  prog1.setCaption("");
  dialogs.message("Arquivos XML enviados");
  if (!problems.empty()) dialogs.message("Contém erros em " + errors.string() + ". Verifique");
}

// Fills the page for the selected client and the chosen day: the notes go into dadosnfe and the
// files found for them into mmanexos, from where emailReg() and emailLista() attach them. Both
// lists are emptied first, which also drops files added by hand.
void ClienteEmail::localizar() {
  mmanexos.clear();
  dadosnfe.items().clear();
  const std::int64_t code = form.listedCode();
  nfcli.close();
  nfcli.setSql("select * from notas where notas.cliente=:vcli and notas.emissao=:vemi and " +
               core::invoiceToClient("notas") + " order by notas.nota");
  nfcli.paramByName("vcli").setValue(code);
  nfcli.paramByName("vemi").setValue(vdtemissao.date());
  nfcli.open();
  const fs::path folder = storedXmlFolder(company());
  bool found = false;
  for (nfcli.first(); !nfcli.eof(); nfcli.next()) {
    const std::int64_t nota = nfcli.fieldByName("NOTA").asInt64();
    const std::string key = core::login::trimmed(nfcli.fieldByName("CHAVE").asString());
    std::vector<fs::path> files;
    // The key is not rebuilt here as it is in enviarXml(): a note with a blank CHAVE adds no XML
    // or PDF, though its bank slips are still looked for by number.
    if (!key.empty())
      for (const char* suffix : {"-nfe.xml", "-nfe.pdf"})
        if (const fs::path f = folder / (key + suffix); fs::exists(f)) files.push_back(f);
    for (const fs::path& slip : slipFiles(folder, nota)) files.push_back(slip);
    for (const fs::path& f : files) mmanexos.lines().add(f.string());
    found = found || !files.empty();
    dadosnfe.items().add("NFe " + zeros(nota, 8) + " Emissão " + toBr(nfcli.fieldByName("EMISSAO").asDate()));
  }
  // The notice appears when no note brought a file, which includes a day without notes. A note
  // without files is still listed in dadosnfe.
  vinfo.setCaption(found ? "" : kNoFiles);
}

void ClienteEmail::anexar() {
  const std::string chosen = form.session.app.dialogs().openFile("*-nfe.xml;*.pdf", storedXmlFolder(company()).string());
  // An empty name adds nothing. A chosen file is added to the lines already there, so repeated use
  // gathers several attachments.
  if (!chosen.empty()) mmanexos.lines().add(chosen);
}

}  // namespace lumenar::registrations
